// The announcement-file parser against arbitrary bytes. Built as a libFuzzer target with clang
// and -DLUMI_FUZZ=ON; in every other build it is a test that replays the sample files and a few
// hand-made inputs through the same checks.
#include "sound/TapeCsv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting makes libFuzzer keep the input as a crash, and makes the plain test program end as
// failed.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "tp.csv parser: %s\n", what);
    std::abort();
}

// A record written back with its text quoted reads as the same record.
void checkRoundTrip(const TapeEntry& entry)
{
    QString text = entry.text;
    // Quotes inside the text are doubled, so the text a"b with flags 1 and 2 is written as
    // "a""b",1,2.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString line = QLatin1Char('"') + text + QStringLiteral("\",") + QString::number(entry.stepFlag) +
                         QLatin1Char(',') + QString::number(entry.soundFlag);
    const auto again = TapeCsv::parseLine(line);
    if (!again || again->text != entry.text || again->stepFlag != entry.stepFlag || again->soundFlag != entry.soundFlag)
        fail("a record does not survive being written back quoted");
}

} // namespace

// Checks rules that must hold for whatever bytes come in, without knowing the right records. The
// replaying main() calls it too, so both builds apply the same checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TapeCsv::Result result = TapeCsv::parse(bytes);
    if (result.entries.size() > result.lineCount)
        fail("more records than lines");
    // Together with the next check this ties ok to one condition: at least one line, and a record
    // for each. Three lines with two records must therefore give ok false, and so must empty
    // input.
    if (result.ok && (result.lineCount == 0 || result.entries.size() != result.lineCount))
        fail("a good file must have one record per line");
    if (!result.ok && result.lineCount > 0 && result.entries.size() == result.lineCount)
        fail("every line read but the file failed");
    for (const TapeEntry& entry : result.entries)
        checkRoundTrip(entry);
    return 0;
}

#ifndef LUMI_FUZZING
int main()
{
    // Edge cases: no bytes, a lone line break, a comma and a doubled quote inside quoted text, a
    // last line without a line break, an unclosed quote, a number too large for 16 bits, and bytes
    // outside ASCII.
    const QList<QByteArray> inputs = {
        QByteArray(),
        QByteArray("\r\n"),
        QByteArray("\"a,b\",1,2\r\n\"\"\"\",0,0"),
        QByteArray("\"unclosed,1,2\r\n"),
        QByteArray("a,99999,1\r\n"),
        QByteArray("\x81\r\n\x82,1,1\n"),
    };
    for (const QByteArray& input : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));

    const QDir samples(QString::fromLocal8Bit(qgetenv("LUMI_SAMPLES")));
    int samplesRead = 0;
    // Finding no sample files is not an failure; the printed count shows how many were replayed.
    for (const QString& name : samples.entryList({QStringLiteral("*tp.csv")}, QDir::Files)) {
        QFile file(samples.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            fail("a sample file cannot be read");
        const QByteArray bytes = file.readAll();
        // The shared checks accept a consistent refusal, so success is demanded separately for the
        // samples.
        if (!TapeCsv::parse(bytes).ok)
            fail("a sample file does not parse");
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        ++samplesRead;
    }
    std::printf("replayed %lld inputs and %d sample files\n", static_cast<long long>(inputs.size()), samplesRead);
    return 0;
}
#endif

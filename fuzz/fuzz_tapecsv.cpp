// Any bytes must read as an announcement file without fault: never more records than lines, a good
// file holds one record per line, and every record read survives being written back quoted.
#include "formats/TapeCsv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TapeCsv::Result result = TapeCsv::parse(bytes);
    if (result.entries.size() > result.lineCount)
        std::abort();
    if (result.ok != (result.lineCount > 0 && result.entries.size() == result.lineCount))
        std::abort();
    for (const TapeEntry& entry : result.entries) {
        QString text = entry.text;
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QString line = QLatin1Char('"') + text + QStringLiteral("\",") + QString::number(entry.stepFlag) +
                             QLatin1Char(',') + QString::number(entry.soundFlag);
        const auto again = TapeCsv::parseLine(line);
        if (!again || again->text != entry.text || again->stepFlag != entry.stepFlag ||
            again->soundFlag != entry.soundFlag)
            std::abort();
    }
    return 0;
}

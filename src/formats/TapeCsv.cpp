#include "formats/TapeCsv.h"

#include "files/FileKind.h"
#include "text/Cp932.h"
#include "text/CsvField.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace TapeCsv {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A flag field: optional blanks around an optionally signed decimal number that fits 16 bits.
std::optional<int16_t> parseFlag(QStringView field)
{
    const QStringView number = field.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number[i];
        const bool sign = i == 0 && (c == u'+' || c == u'-') && number.size() > 1;
        if (!sign && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = number.toInt(&ok);
    if (!ok || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace

std::optional<TapeEntry> parseLine(const QString& line)
{
    TapeEntry entry;
    // The line as the splitter reads it; its line end is cut off already.
    struct LineInput
    {
        const QString& line;
        qsizetype pos = 0;
        int peek() const { return pos < line.size() ? line[pos].unicode() : -1; }
        int get() { return pos < line.size() ? line[pos++].unicode() : -1; }
    } in{line};
    while (in.peek() >= 0 && isBlank(QChar(char16_t(in.peek()))))
        in.get();

    // The text, quoted or not, up to the comma before the flags; quoted text may have blanks
    // before that comma, and text that is not quoted is trimmed.
    const bool quoted = in.peek() == u'"';
    CsvField::Rules rules;
    rules.blank = [](int c) { return isBlank(QChar(char16_t(c))); };
    rules.lineEnds = false;
    if (CsvField::read(
            in, [&](int c) { entry.text += QChar(char16_t(c)); }, rules) != CsvField::End::Comma)
        return std::nullopt;
    if (!quoted)
        entry.text = entry.text.trimmed();

    // The two flags: exactly two more fields, so exactly one more comma.
    const QStringView rest = QStringView(line).mid(in.pos);
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0 || rest.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    const auto step = parseFlag(rest.left(comma));
    const auto sound = parseFlag(rest.mid(comma + 1));
    if (!step || !sound)
        return std::nullopt;
    entry.stepFlag = *step;
    entry.soundFlag = *sound;
    return entry;
}

Result parse(const QByteArray& bytes)
{
    Result result;
    // Decoded once: a line end never is part of a CP932 character (a stray lead byte before it
    // reads as "?" and leaves it), so the lines of the text are the lines of the bytes.
    const QString text = Cp932::toUnicode(bytes);
    const QStringView all(text);
    qsizetype start = 0;
    // One line at a time, up to the first line that is no record; the rest is only counted.
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0)
            end = all.size();
        ++result.lineCount;
        if (result.failedLine == 0) {
            qsizetype stop = end;
            if (stop > start && all[stop - 1] == u'\r')
                --stop;
            if (auto entry = parseLine(all.mid(start, stop - start).toString()))
                result.entries.append(std::move(*entry));
            else
                result.failedLine = result.lineCount;
        }
        start = next;
    }
    result.ok = result.lineCount > 0 && result.failedLine == 0;
    return result;
}

QString findFile(const QString& folder, const QString& route)
{
    return findNamed(folder, route + QStringLiteral("tp.csv"));
}

QString findNamed(const QString& folder, const QString& wanted)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfo exact(dir.filePath(wanted));
    if (FileKind::of(exact.filePath()) == FileKind::Kind::Regular)
        return exact.filePath();
    // Hidden files count, FIFOs, devices and sockets (QDir::System) do not.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.fileName().compare(wanted, Qt::CaseInsensitive) == 0 &&
            FileKind::of(file.filePath()) == FileKind::Kind::Regular)
            return file.filePath();
    }
    return {};
}

} // namespace TapeCsv

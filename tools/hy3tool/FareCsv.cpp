#include "hy3tool/FareCsv.h"

#include "data/DataIo.h"
#include "data/FareFile.h"
#include "text/BoardSize.h"
#include "text/Cp932.h"
#include "text/CsvField.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>

namespace FareCsv {

namespace {

constexpr int ColumnCount = 2 + BoardSize::FareCount;

[[noreturn]] void refuse(int line, int column, const QString& message)
{
    throw Error{line, column, message};
}

// The text lines of the file, decoded one by one so that a bad byte can be pinned to its line.
// LF never occurs inside a CP932 or UTF-8 character, so splitting the bytes first is safe.
QStringList decodeLines(QByteArray bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A lone CR ends a line too (older Mac spreadsheets write them); CR never occurs inside a
    // CP932 or UTF-8 character.
    bytes.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines;
    const QList<QByteArray> raw = bytes.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QByteArray& line = raw[i];
        QString text;
        bool ok = true;
        if (encoding == Encoding::Utf8) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            text = decoder.decode(line);
            ok = !decoder.hasError();
        } else {
            // Judged by the decode alone: Windows writes some characters in a form other than
            // the one encoding gives back (髙 as EE E0 or FB FC), and both are valid.
            text = Cp932::toUnicode(line, &ok);
        }
        if (!ok)
            refuse(int(i + 1), 0,
                   encoding == Encoding::Utf8
                       ? QStringLiteral("the line is not valid UTF-8 (a CSV saved by a Japanese spreadsheet is "
                                        "often CP932: try --encoding cp932)")
                       : QStringLiteral("the line is not valid CP932 (try --encoding utf-8)"));
        lines.append(text);
    }
    // A final line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Record
{
    int line = 0;
    QStringList fields;
};

// The decoded lines as the splitter reads them, a line break between two: peek() and get() give
// the next UTF-16 unit, or -1 at the end of the last line.
struct LineInput
{
    const QStringList& lines;
    qsizetype line = 0;
    qsizetype pos = 0;
    int peek() const
    {
        if (line >= lines.size())
            return -1;
        if (pos < lines[line].size())
            return lines[line][pos].unicode();
        return line + 1 < lines.size() ? '\n' : -1;
    }
    int get()
    {
        const int c = peek();
        if (c < 0)
            return c;
        if (pos < lines[line].size()) {
            ++pos;
        } else {
            ++line;
            pos = 0;
        }
        return c;
    }
};

// Splits the lines into CSV records; a quoted field may run over several lines.
QList<Record> splitRecords(const QStringList& lines)
{
    QList<Record> records;
    LineInput in{lines};
    while (in.peek() >= 0) {
        if (in.pos == 0 && lines[in.line].isEmpty()) {
            in.get(); // a blank line is no record
            continue;
        }
        Record rec;
        rec.line = int(in.line + 1);
        int column = 0;
        while (true) {
            QString field;
            const CsvField::End end = CsvField::read(in, [&](int c) { field += QChar(char16_t(c)); });
            if (end == CsvField::End::Unclosed)
                refuse(rec.line, column + 1, QStringLiteral("a quoted field is never closed"));
            if (end == CsvField::End::AfterQuote)
                refuse(int(in.line + 1), column + 1, QStringLiteral("text after the closing quote of a field"));
            // Columns past the last fare may be there empty (a spreadsheet writes what it has
            // seen used); they are not kept, so a line of a million commas costs no memory.
            ++column;
            if (rec.fields.size() < ColumnCount)
                rec.fields.append(field);
            else if (!field.trimmed().isEmpty())
                refuse(rec.line, column,
                       QStringLiteral("there are only %1 columns (stop name, ticket number, fares 1 to 150)")
                           .arg(ColumnCount));
            if (end != CsvField::End::Comma)
                break;
        }
        records.append(rec);
    }
    return records;
}

bool looksLikeNumber(const QString& field)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return whole.match(field).hasMatch();
}

qint16 toNumber(const Record& rec, int column)
{
    if (column > rec.fields.size())
        return 0;
    const QString& field = rec.fields[column - 1];
    if (field.trimmed().isEmpty())
        return 0;
    if (!looksLikeNumber(field))
        refuse(rec.line, column,
               QStringLiteral("%1 must be a whole number, not \"%2\"").arg(columnName(column), field));
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        refuse(rec.line, column,
               QStringLiteral("%1 is %2, which does not fit 16 bits (-32768 to 32767)")
                   .arg(columnName(column), field.trimmed()));
    return static_cast<qint16>(value);
}

QString toName(const Record& rec)
{
    const QString name = rec.fields.value(0);
    if (!Cp932::canEncode(name)) {
        for (qsizetype i = 0; i < name.size(); ++i) {
            const qsizetype len = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
            const QString ch = name.mid(i, len);
            if (!Cp932::canEncode(ch)) {
                const QString code = QString::number(ch.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
                refuse(rec.line, 1,
                       QStringLiteral("the stop name \"%1\" holds \"%2\" (U+%3), which CP932 cannot hold")
                           .arg(name, ch, code));
            }
            i += len - 1;
        }
    }
    // The strip cannot show a line break or another control character, and a CR would not survive
    // the way back through CSV; such a name is a slip in the spreadsheet.
    for (QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            refuse(rec.line, 1,
                   QStringLiteral("the stop name holds a control character (U+%1)")
                       .arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0')));
    }
    const qsizetype bytes = Cp932::fromUnicode(name).size();
    if (bytes > FareFile::MaxNameBytes)
        refuse(rec.line, 1, QStringLiteral("the stop name is %1 bytes long in CP932; at most 65535 fit").arg(bytes));
    // The copy shares the text, and a const name is never detached by the reads above.
    // NOLINTNEXTLINE(performance-no-automatic-move)
    return name;
}

QString quoted(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

QString columnName(int column)
{
    if (column == 1)
        return QStringLiteral("停留所名");
    if (column == 2)
        return QStringLiteral("整理券番号");
    return QStringLiteral("運賃%1").arg(column - 2);
}

QList<FareRec> parse(const QByteArray& bytes, Encoding encoding)
{
    const QList<Record> records = splitRecords(decodeLines(bytes, encoding));
    if (records.isEmpty())
        refuse(1, 0,
               QStringLiteral("the file is empty; the first line must be the header (%1,%2,%3,...)")
                   .arg(columnName(1), columnName(2), columnName(3)));
    const Record& header = records.first();
    // The header names the ticket-number column; a first line without such a name is a stop, and
    // skipping it would lose that stop.
    if (header.fields.size() < 2 || header.fields[1].trimmed().isEmpty() || looksLikeNumber(header.fields[1]))
        refuse(header.line, 0,
               QStringLiteral("the first line looks like a stop, but it must be the header line naming the "
                              "columns (%1,%2,%3,...)")
                   .arg(columnName(1), columnName(2), columnName(3)));

    QList<FareRec> stops;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record& rec = records[r];
        if (stops.size() == DataIo::RowCount)
            refuse(rec.line, 0,
                   QStringLiteral("this is stop %1; the board's fare table holds at most %2 stops")
                       .arg(DataIo::RowCount + 1)
                       .arg(DataIo::RowCount));
        FareRec stop;
        stop.Chimei = toName(rec);
        stop.SeiriNum = toNumber(rec, 2);
        for (int i = 1; i <= BoardSize::FareCount; ++i)
            stop.Fares[static_cast<std::size_t>(i - 1)] = toNumber(rec, i + 2);
        stops.append(stop);
    }
    // The route set needs a stop to start from and one to go to.
    if (stops.size() < 2)
        refuse(records.last().line, 0,
               QStringLiteral("the file holds %1 stop(s); a route needs at least 2, one to start from and one to go to")
                   .arg(stops.size()));
    return stops;
}

QByteArray format(const QList<FareRec>& records, Encoding encoding)
{
    QString text;
    QStringList fields;
    for (int c = 1; c <= ColumnCount; ++c)
        fields.append(columnName(c));
    text += fields.join(u',') + u'\n';
    for (const FareRec& rec : records) {
        fields.clear();
        fields.append(quoted(rec.Chimei));
        fields.append(QString::number(rec.SeiriNum));
        for (qint16 fare : rec.Fares)
            fields.append(QString::number(fare));
        text += fields.join(u',') + u'\n';
    }
    return encoding == Encoding::Utf8 ? text.toUtf8() : Cp932::fromUnicode(text);
}

} // namespace FareCsv

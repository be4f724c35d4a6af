/*
 * Converts a route's timetable between CP932 CSV bytes and a list of stops. Reading decodes the
 * whole text, splits it into lines and fields, and checks each stop against itself and the stop
 * before it; the first problem ends the read with a line number and a reason. Writing goes the
 * other way with the same quoting and time format, but checks nothing. Times are plain seconds
 * throughout, which lets hours run past 23.
 */
#include "formats/DiaCsv.h"

#include "formats/TapeCsv.h"
#include "text/BoardSize.h"
#include "text/Cp932.h"

namespace DiaCsv {

namespace {

// Splits a line into comma-separated fields, a field in double quotes holding commas and ""
// for a quote. Nothing when a quote is never closed or text follows a closing quote.
std::optional<QStringList> splitFields(QStringView line)
{
    QStringList fields;
    qsizetype pos = 0;
    // Each pass takes one field and stops on the comma or the end. An empty line gives one empty
    // field, and a trailing comma gives an empty last field, so both count towards the four fields
    // required.
    while (true) {
        QString field;
        while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
            ++pos;
        if (pos < line.size() && line[pos] == u'"') {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                const QChar c = line[pos++];
                if (c == u'"') {
                    // Two quotes in a row stand for one and the field goes on; a single one closes
                    // it. So "a""b" in the file reads as a"b.
                    if (pos < line.size() && line[pos] == u'"') {
                        field += u'"';
                        ++pos;
                        continue;
                    }
                    closed = true;
                    break;
                }
                field += c;
            }
            if (!closed)
                return std::nullopt;
            while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
                ++pos;
            // After the closing quote and any blanks only a comma or the line's end may come.
            if (pos < line.size() && line[pos] != u',')
                return std::nullopt;
        } else {
            qsizetype comma = line.indexOf(u',', pos);
            if (comma < 0)
                comma = line.size();
            // Unquoted text loses its outer blanks, while text inside quotes keeps them. A quote
            // further inside an unquoted field is an ordinary character.
            field = line.mid(pos, comma - pos).trimmed().toString();
            pos = comma;
        }
        fields.append(field);
        if (pos >= line.size())
            return fields;
        ++pos; // past the comma
    }
}

} // namespace

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"'))
        return text;
    QString out = text;
    // Quotes are doubled before the outer pair is added, or that pair would be doubled as well.
    // A,"B" becomes "A,""B""".
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

std::optional<int> parseTime(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype firstColon = t.indexOf(u':');
    // Fixes the shape before any digit is read: "9:05:00" has its first colon at 1 and size 7,
    // which is 1 + 6. The size test comes before the second colon is looked up, so that index is
    // in range.
    if (firstColon < 1 || firstColon > 2 || t.size() != firstColon + 6 || t[firstColon + 3] != u':')
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // toInt would accept a sign, as in "+5", so every character apart from the two colons must
        // be a digit 0 to 9.
        if (i != firstColon && i != firstColon + 3 && !(t[i] >= u'0' && t[i] <= u'9'))
            return std::nullopt;
    }
    const int hours = t.left(firstColon).toInt();
    const int minutes = t.mid(firstColon + 1, 2).toInt();
    const int seconds = t.mid(firstColon + 4, 2).toInt();
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    // 25:10:00 gives 90000 + 600 = 90600. 47:59:59 gives 172799, the largest value taken, and
    // 48:00:00 is refused.
    const int total = hours * 3600 + minutes * 60 + seconds;
    if (total > MaxSeconds)
        return std::nullopt;
    return total;
}

QString timeText(int seconds)
{
    // 90600 gives 90600 / 3600 = 25 hours and 1510 % 60 = 10 minutes, so "25:10:00". Hours are not
    // wrapped at 24, which lets parseTime read the text back to the same number.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Result parse(const QByteArray& bytes)
{
    Result result;
    // Clears the stops read so far, so a result with an error never carries part of a timetable.
    const auto fail = [&result](int line, const QString& reason) {
        result.stops.clear();
        result.error = Error{line, reason};
        return result;
    };
    if (bytes.size() > MaxFileBytes)
        return fail(0, QStringLiteral("the file is larger than %1 bytes").arg(MaxFileBytes));
    const QString text = Cp932::toUnicode(bytes);
    // The pieces are views into `text`, which must live as long as they are used.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the empty piece after the last line end
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        QStringView line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const std::optional<QStringList> fields = splitFields(line);
        if (!fields || fields->size() != 4)
            return fail(lineNumber,
                        QStringLiteral("a line holds four fields: ticket number, name, arrival, departure"));
        Stop stop;
        bool ok = false;
        stop.ticket = fields->at(0).toInt(&ok);
        if (!ok || stop.ticket < 1 || stop.ticket > BoardSize::FareCount)
            return fail(lineNumber, QStringLiteral("the ticket number \"%1\" is not a number from 1 to %2")
                                        .arg(fields->at(0).left(20))
                                        .arg(BoardSize::FareCount));
        stop.name = fields->at(1);
        const std::optional<int> arrival = parseTime(fields->at(2));
        const std::optional<int> departure = parseTime(fields->at(3));
        // Both times are checked here before they are dereferenced below. The number is the
        // field's index, used to pick the word and the text for the message.
        for (const auto& [time, field] : {std::pair{arrival, 2}, std::pair{departure, 3}}) {
            if (!time)
                return fail(lineNumber, QStringLiteral("the %1 \"%2\" is not a time H:MM:SS up to 47:59:59")
                                            .arg(field == 2 ? QStringLiteral("arrival") : QStringLiteral("departure"),
                                                 fields->at(field).left(20)));
        }
        stop.arrival = *arrival;
        stop.departure = *departure;
        // Equal times pass, so a stop may have no waiting time.
        if (stop.departure < stop.arrival)
            return fail(lineNumber, QStringLiteral("the departure %1 is before the arrival %2")
                                        .arg(timeText(stop.departure), timeText(stop.arrival)));
        // Together with the check above, this keeps times from ever going back along the route.
        // The first stop has nothing to be compared with.
        if (!result.stops.isEmpty() && stop.arrival < result.stops.last().departure)
            return fail(lineNumber, QStringLiteral("the arrival %1 is before the departure %2 from the stop before")
                                        .arg(timeText(stop.arrival), timeText(result.stops.last().departure)));
        result.stops.append(stop);
    }
    if (result.stops.size() < 2)
        return fail(0, QStringLiteral("a timetable has a line for each of at least 2 stops"));
    return result;
}

QByteArray encode(const QList<Stop>& stops)
{
    QString text;
    for (const Stop& stop : stops)
        text += QStringLiteral("%1,%2,%3,%4\r\n")
                    .arg(QString::number(stop.ticket), csvField(stop.name), timeText(stop.arrival),
                         timeText(stop.departure));
    return Cp932::fromUnicode(text);
}

QString fileName(const QString& route)
{
    return route + QStringLiteral("dia.csv");
}

QString findFile(const QString& folder, const QString& route)
{
    return TapeCsv::findNamed(folder, fileName(route));
}

} // namespace DiaCsv

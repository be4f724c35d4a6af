#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The timetable of a route, NUMBERdia.csv beside its announcement file: one line per stop of the
// route, in the route's order, with four comma-separated fields: the stop's ticket number, its
// name (in double quotes when it holds a comma or a quote, "" standing for a quote), its arrival
// and its departure. Times are H:MM:SS or HH:MM:SS counted from the midnight that starts the
// service day, so a trip after midnight goes on past 24:00:00 (25:10:00 is 1:10 the next morning).
// CP932 text, lines ended by CR LF (a bare LF is taken too), no header line.
namespace DiaCsv {

struct Stop
{
    int ticket = 0;
    QString name;
    int arrival = 0; // seconds from the service day's midnight
    int departure = 0;
};

// A timetable the drive cannot use: the line (from 1, 0 for the whole file) and why.
struct Error
{
    int line = 0;
    QString reason;
};

struct Result
{
    QList<Stop> stops;
    std::optional<Error> error;
};

// The latest time taken: two days, so any night bus fits and a typo such as 250:00:00 does not.
inline constexpr int MaxSeconds = 48 * 3600 - 1;
// A route's timetable takes a few kilobytes; a larger file is refused unread.
inline constexpr qint64 MaxFileBytes = 1024 * 1024;

// Seconds from midnight of "H:MM:SS" or "HH:MM:SS" up to MaxSeconds; nothing for anything else.
std::optional<int> parseTime(QStringView text);
// "HH:MM:SS", hours past 23 kept.
QString timeText(int seconds);

// Reads a whole file. Refuses a line that is not the four fields, a ticket number outside 1 to
// 150, a time that is not one, a departure before its arrival, an arrival before the previous
// stop's departure, and a file of fewer than 2 lines.
Result parse(const QByteArray& bytes);
// The file's bytes for these stops.
QByteArray encode(const QList<Stop>& stops);

// A text field as the route's CSV files write it: in double quotes, with "" for a quote, when it
// holds a comma or a quote; as it is otherwise.
QString csvField(const QString& text);

// The file name of a route's timetable.
QString fileName(const QString& route);
// The timetable of a route in a folder (ending in a path separator, or empty for the working
// folder), the name matched without regard to letter case; empty when there is no such regular
// file.
QString findFile(const QString& folder, const QString& route);

} // namespace DiaCsv

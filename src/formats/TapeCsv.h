#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One on-board announcement: what is spoken, whether the fares step with it, which chime goes first.
struct TapeEntry
{
    QString text;
    int16_t stepFlag = 0;  // 1: the fare display steps one stop with this announcement
    int16_t soundFlag = 0; // 1, 2, 3: the chime played before it; anything else: none
};

// The announcement file of a route: CP932 text, one record per line (CR LF, a bare LF is taken
// too), no header, exactly three comma-separated fields: the text, optionally enclosed in double
// quotes (and then "" stands for one quote), and required to be quoted when it holds a comma;
// then the step flag and the sound flag, both 16-bit decimal integers.
namespace TapeCsv {

// Reads one record from a line without its line end. Empty when the line is not three fields
// of those types.
std::optional<TapeEntry> parseLine(const QString& line);

// The largest announcement file read: a route's announcements take a few kilobytes, and a
// bigger file (or one that never ends, as a link to /dev/zero) is refused unread.
inline constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;

struct Result
{
    // Number of lines in the file (the size of the announcement list it makes). A last line
    // without a line end is still a line; the empty piece after a final line end is not.
    qsizetype lineCount = 0;
    // The records read in order, up to the first one that failed.
    QList<TapeEntry> entries;
    // The first line (from 1) that is not a record; 0 when there is none.
    qsizetype failedLine = 0;
    // True when every line was read; false for an empty file or a line that is not a record.
    bool ok = false;
};

// Reads the lines in order and stops at the first one that is not a record; lines after it are
// counted, not parsed.
Result parse(const QByteArray& bytes);

// The announcement file of a route in a folder: folder + route + "tp.csv", the name matched
// without regard to letter case ("12Tp.csv" serves route "12"). `folder` ends in a path
// separator or is empty (the working folder). Empty when there is no such regular file: a FIFO,
// a device or a link to one is never chosen.
QString findFile(const QString& folder, const QString& route);
// The same for any file name of a route's files in that folder.
QString findNamed(const QString& folder, const QString& wanted);

} // namespace TapeCsv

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

// The lines of a file's bytes, without their ends and decoded from CP932. A last line without
// a line end is still a line; the empty piece after a final line end is not.
QList<QString> splitLines(const QByteArray& bytes);

struct Result
{
    // Number of lines in the file (the size of the announcement list it makes).
    qsizetype lineCount = 0;
    // The records read in order, up to the first one that failed.
    QList<TapeEntry> entries;
    // True when every line was read; false for an empty file or a line that is not a record.
    bool ok = false;
};

Result parse(const QByteArray& bytes);

// The announcement file of a route in a folder: folder + route + "tp.csv", the name matched
// without regard to letter case ("12Tp.csv" serves route "12"). `folder` ends in a path
// separator or is empty (the working folder). Empty when there is no such regular file.
QString findFile(const QString& folder, const QString& route);

} // namespace TapeCsv

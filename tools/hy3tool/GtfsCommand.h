#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The "gtfs" command of hy3tool:
//   hy3tool gtfs FEED_DIR ROUTE_ID NUMBER OUT_DIR [TRIP_ID]   writes NUMBER.hy3 and NUMBERtp.csv
//   hy3tool gtfs FEED_DIR --list                             lists the feed's routes
namespace GtfsCommand {

// The lines of the usage text that describe the command.
extern const char* const HelpText;

// The file name stem for a route number as the board's console takes it: one to five digits,
// written without leading zeros (the board reads 007 as route 7). Empty for anything else.
QString routeNumber(const QString& number);

// Runs the command with the arguments after "gtfs"; returns the exit status
// (0 done, 1 refused or failed, 2 wrong usage). Messages go to standard error.
int run(const QStringList& args);

} // namespace GtfsCommand

/*
 * Turns the arguments of the gtfs command into a listing on standard output or a set of route
 * files in a folder. run picks the form by the number of arguments and the --list word, then hands
 * over to list, listTrips or make. The feed is read by the Gtfs functions, whose Error is caught
 * here and becomes a message and ExitFailed. make builds the bytes of all its files in memory and
 * writes to the output folder only once they are complete.
 */
#include "hy3tool/GtfsCommand.h"

#include "data/FareFile.h"
#include "files/AtomicFile.h"
#include "files/FileKind.h"
#include "formats/DiaCsv.h"
#include "hy3tool/Gtfs.h"
#include "hy3tool/ToolConsole.h"
#include "text/ErrorTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace GtfsCommand {

const char* const HelpText =
    "  hy3tool gtfs FEED_DIR ROUTE_ID NUMBER OUT_DIR [TRIP_ID]\n"
    "  hy3tool gtfs FEED_DIR --list [ROUTE_ID]\n"
    "\n"
    "  gtfs   makes a route for the board from an unpacked GTFS-JP feed (stops.txt, routes.txt,\n"
    "         trips.txt, stop_times.txt, fare_attributes.txt, fare_rules.txt): writes NUMBER.hy3,\n"
    "         the announcement file NUMBERtp.csv and the timetable NUMBERdia.csv (where the\n"
    "         feed gives times) into OUT_DIR, for trip TRIP_ID of route\n"
    "         ROUTE_ID, or the route's first trip in trips.txt. Stop r of the trip gets ticket\n"
    "         number r; fares come from the fare rules of the route and those naming no route.\n"
    "         Where one pair of zones has several fares (a loop route), the rides between them\n"
    "         get them by length in stops, the shortest the cheapest, with a note.\n"
    "         NUMBER is the route number keyed on the board: 1 to 5 digits. Nothing is written\n"
    "         unless the whole route can go on the board; a route where no ride has a fare\n"
    "         rule is refused.\n"
    "         A table is at most 64 MiB (trips.txt 256 MiB, stop_times.txt 1 GiB) and a record\n"
    "         at most 64 KiB; a larger one is refused with its file and line, reading no further.\n"
    "         --list shows each route's ROUTE_ID, names, number of trips, first trip and its stops;\n"
    "         --list ROUTE_ID shows the route's trips with their stops and first departure.\n";

namespace {

using ToolConsole::complain;
using ToolConsole::ExitFailed;
using ToolConsole::ExitOk;
using ToolConsole::print;
using ToolConsole::writeResult;

// Wrong usage of the command, shown with the command's own usage lines.
int usageError(const QString& text)
{
    return ToolConsole::usageError(text, QString::fromLatin1(HelpText).section(u'\n', 0, 1));
}

// A list cell: one line, no tabs, so the columns stay apart.
QString cell(QString text)
{
    // Each control character becomes one space, so a name holding "A", a tab and "B" shows as "A
    // B" and its row keeps the same number of columns.
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = u' ';
    }
    return text;
}

// The listing is gathered whole before any of it is printed, so a refused feed gives a complaint
// and no half table.
int list(const QString& feedDir)
{
    QList<Gtfs::RouteSummary> routes;
    try {
        routes = Gtfs::listRoutes(feedDir);
    } catch (const Gtfs::Error& e) {
        complain(e.message);
        return ExitFailed;
    }
    QString out = QStringLiteral("route_id\troute_short_name\troute_long_name\ttrips\tfirst_trip\tstops\n");
    for (const Gtfs::RouteSummary& r : routes) {
        out += QStringList{cell(r.id),        cell(r.shortName),
                           cell(r.longName),  QString::number(r.tripCount),
                           cell(r.firstTrip), QString::number(r.firstTripStops)}
                   .join(u'\t') +
               u'\n';
    }
    return writeResult(out.toUtf8());
}

// An unknown routeId arrives here as a Gtfs::Error, so a heading without rows means a known route
// that has no trips.
int listTrips(const QString& feedDir, const QString& routeId)
{
    QList<Gtfs::TripSummary> trips;
    try {
        trips = Gtfs::listTrips(feedDir, routeId);
    } catch (const Gtfs::Error& e) {
        complain(e.message);
        return ExitFailed;
    }
    QString out = QStringLiteral("trip_id\ttrip_headsign\tdirection_id\tstops\tfirst_departure\n");
    for (const Gtfs::TripSummary& t : trips) {
        out += QStringList{cell(t.id), cell(t.headsign), cell(t.direction), QString::number(t.stops),
                           cell(t.firstDeparture)}
                   .join(u'\t') +
               u'\n';
    }
    return writeResult(out.toUtf8());
}

// The number and the folder are checked before the feed, which may take long to read. A bad number
// counts as wrong usage (status 2); the later refusals give status 1.
int make(const QString& feedDir, const QString& routeId, const QString& numberArg, const QString& outDir,
         const QString& tripId)
{
    // The files are named after this form and not the argument, so 007 and 7 both lead to 7tp.csv.
    const QString number = routeNumber(numberArg);
    if (number.isEmpty())
        return usageError(
            QStringLiteral("NUMBER must be a route number the board takes: 1 to 5 digits, not \"%1\"").arg(numberArg));
    const QFileInfo outInfo(outDir);
    if (!outInfo.isDir()) {
        complain(QStringLiteral("%1 is not a folder; make it first (nothing written)").arg(outDir));
        return ExitFailed;
    }

    Gtfs::MadeRoute made;
    QByteArray hy3;
    QByteArray tape;
    QByteArray dia;
    try {
        // With an empty tripId the route's first trip is taken; made.tripId then tells the closing
        // message which one it was.
        made = Gtfs::makeRoute(feedDir, routeId, tripId);
        hy3 = FareFile::encode(made.stops);
        tape = Gtfs::tapeCsv(made.announcements);
        // From here on an empty dia is the sign that the trip has no times and no timetable file
        // is to be written.
        if (!made.timetable.isEmpty())
            dia = DiaCsv::encode(made.timetable);
    } catch (const Gtfs::Error& e) {
        complain(e.message + QStringLiteral("; nothing written"));
        return ExitFailed;
    } catch (const AppError& e) {
        complain(e.description() + QStringLiteral("; nothing written"));
        return ExitFailed;
    }
    for (const QString& note : made.notes)
        complain(QStringLiteral("note: ") + note);

    // The files are written to temporary files first and put in place only when all are whole,
    // so a failure keeps whatever files of this route were there before.
    const QDir dir(outDir);
    const QString hy3Path = dir.filePath(FareFile::fileName(number));
    const QString tapePath = dir.filePath(number + QStringLiteral("tp.csv"));
    const QString diaPath = dir.filePath(DiaCsv::fileName(number));
    // hy3Path has to stay first: the message below takes a Commit failure on another path to mean
    // that this file is already in place.
    QList<AtomicFile::Contents> files{{hy3Path, hy3}, {tapePath, tape}};
    if (!dia.isEmpty())
        files.append({diaPath, dia});
    if (const auto failed = AtomicFile::write(files)) {
        if (failed->step == AtomicFile::Failure::Step::Commit && failed->path != hy3Path)
            complain(QStringLiteral("%1 was written, but %2 could not be put in place: %3")
                         .arg(hy3Path, failed->path, failed->reason));
        else
            complain(QStringLiteral("cannot write %1 (nothing written)").arg(failed->message()));
        return ExitFailed;
    }
    // A timetable of an earlier trip would drive this one on the wrong times.
    if (dia.isEmpty() && FileKind::of(diaPath) == FileKind::Kind::Regular) {
        // Reached only after the new files are in place, so a failed write leaves the old
        // timetable alone. A removal that fails is just a note: the route itself is written and
        // the status stays ExitOk.
        if (QFile::remove(diaPath))
            complain(QStringLiteral("note: %1 of an earlier trip was removed: this trip has no times").arg(diaPath));
        else
            complain(QStringLiteral("note: %1 of an earlier trip could not be removed; delete it before a drive")
                         .arg(diaPath));
    }
    const QString written = dia.isEmpty() ? QStringLiteral("%1 and %2").arg(hy3Path, tapePath)
                                          : QStringLiteral("%1, %2 and %3").arg(hy3Path, tapePath, diaPath);
    // One arg call fills all five places in a single pass, so a "%1" inside a route name is
    // printed as it stands.
    print(stdout, QStringLiteral("%1 written: route %2 %3, trip %4, %5 stops\n")
                      .arg(written, routeId, made.routeName, made.tripId, QString::number(made.stops.size())));
    return ExitOk;
}

} // namespace

QString routeNumber(const QString& number)
{
    // The whole text must match, so "12a" and "123456" are refused. The largest number left is
    // 99999, which fits an int, and the way through int drops leading zeros: 007 becomes 7 and
    // 00000 becomes 0.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    if (!digits.match(number).hasMatch())
        return {};
    return QString::number(number.toInt());
}

int run(const QStringList& args)
{
    if (args.size() == 2 && args[1] == QStringLiteral("--list"))
        return list(args[0]);
    if (args.size() == 3 && args[1] == QStringLiteral("--list"))
        return listTrips(args[0], args[2]);
    // Without TRIP_ID there are 4 arguments, and value(4) gives an empty string where args[4]
    // would be out of range.
    if (args.size() == 4 || args.size() == 5)
        return make(args[0], args[1], args[2], args[3], args.value(4));
    return usageError(
        QStringLiteral("gtfs takes FEED_DIR --list [ROUTE_ID], or FEED_DIR ROUTE_ID NUMBER OUT_DIR [TRIP_ID]"));
}

} // namespace GtfsCommand

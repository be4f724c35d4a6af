#pragma once

#include "data/FareRec.h"
#include "formats/DiaCsv.h"
#include "text/BoardSize.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A route for the board made from a published GTFS feed (GTFS-JP is GTFS with Japanese names
// and fares): the stops of one trip become the stops of a fare data file, each with the ticket
// number of its place in the trip, and the fares come from fare_rules.txt and fare_attributes.txt.
namespace Gtfs {

// A feed the program cannot make a route from; the message says why and where.
struct Error
{
    QString message;
};

// One route of a feed as --list shows it.
struct RouteSummary
{
    QString id;
    QString shortName;
    QString longName;
    int tripCount = 0;
    QString firstTrip; // empty when the route has no trip
    int firstTripStops = 0;
};

// Every route of routes.txt, in the file's order.
QList<RouteSummary> listRoutes(const QString& feedDir);

// One trip of a route as --list ROUTE_ID shows it.
struct TripSummary
{
    QString id;
    QString headsign;
    QString direction;
    int stops = 0;
    QString firstDeparture; // the departure (or arrival) at its first stop as the feed writes it
};

// The trips of a route, in the order of trips.txt. Throws Error for a route routes.txt lacks.
QList<TripSummary> listTrips(const QString& feedDir, const QString& routeId);

// One announcement of the announcement file.
struct Announcement
{
    QString text;
    int stepFlag = 0;
    int soundFlag = 0;
};

struct MadeRoute
{
    QString routeName; // the long name, or the short name when there is no long one
    QString tripId;
    QList<FareRec> stops;
    QList<Announcement> announcements;
    // The trip's times at each stop; empty when the feed gives none.
    QList<DiaCsv::Stop> timetable;
    QStringList notes; // things the user should know that do not stop the route being made
};

// The stops, fares and announcements of one trip of a route: `tripId`, or the route's first trip
// in trips.txt when it is empty. Throws Error for anything that cannot go on the board: a missing
// file or column, an unknown route or trip, a trip of fewer than 2 or more than 150 stops, a name
// CP932 cannot hold, a fare that is not a whole number from 0 to 32767, a route whose every ride
// lacks a fare rule (every fare would be 0), a time in stop_times.txt that is not one.
MadeRoute makeRoute(const QString& feedDir, const QString& routeId, const QString& tripId = {});

// The announcement file's bytes: CP932, one "text,step flag,sound flag" line per announcement,
// each ended by CR LF; a text holding a comma or a double quote is enclosed in quotes.
QByteArray tapeCsv(const QList<Announcement>& announcements);

// The most stops a route can have: ticket numbers, and so fare columns, go from 1 to 150.
inline constexpr int MaxStops = BoardSize::FareCount;
// The longest route or stop name taken into the fare data and announcement files, in
// characters: real names take a few dozen, and the strip shows at most 512 bytes of a name.
inline constexpr int MaxTextLength = 200;

} // namespace Gtfs

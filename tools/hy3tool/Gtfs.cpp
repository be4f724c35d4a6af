/*
 * Reads the text tables of an unpacked GTFS feed and turns one trip of a route into the records a
 * fare board needs: stops with ticket numbers and fares, announcements, a timetable and notes.
 * makeRoute drives this: it picks the route and trip, reads the trip's stop times, joins them with
 * stops.txt for names and zones, has FareFinder and priceRides fill the fares, then adds times and
 * announcements. The lists it builds run in parallel, one entry per stop of the trip in travel
 * order, so an index means the same stop in all of them. Bad input ends the work through refuse,
 * which throws Error.
 */
#include "hy3tool/Gtfs.h"

#include "formats/DiaCsv.h"
#include "hy3tool/GtfsTable.h"
#include "text/Cp932.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace Gtfs {

namespace {

// Nothing in here catches the Error, so it leaves listRoutes, listTrips or makeRoute and no
// half-made route is returned. Callers rely on [[noreturn]]: findTrip ends on a refuse without a
// return value, and others dereference an optional or iterator right after the check.
[[noreturn]] void refuse(const QString& message)
{
    throw Error{message};
}

// Runs first in the public readers, so a wrong path is explained as such before a table is opened.
// The zip case is told apart by the file's suffix alone, in upper or lower case.
void checkFeedDir(const QString& feedDir)
{
    const QFileInfo info(feedDir);
    if (!info.exists())
        refuse(QStringLiteral("%1 does not exist").arg(feedDir));
    if (!info.isDir()) {
        if (info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("%1 is a zip file; unpack it and give the folder that holds stops.txt").arg(feedDir));
        refuse(QStringLiteral("%1 is not a folder; give the folder that holds the feed's stops.txt, trips.txt, ...")
                   .arg(feedDir));
    }
}

// Pads to at least four digits and cuts nothing off longer ones: a tab gives U+0009, a character
// beyond the first plane such as 0x20BB7 gives U+20BB7.
QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
}

// A text that goes into the fare data file or the announcement file: CP932 must hold it, and it
// must be one line without control characters (the strip cannot show them, and a line break
// would split an announcement).
void checkText(const QString& text, const QString& what)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts as two towards the
    // limit. An empty text passes this and the checks below.
    if (text.size() > MaxTextLength)
        refuse(QStringLiteral("%1 is %2 characters long; a name on the board and in its announcements takes at most %3")
                   .arg(what, QString::number(text.size()), QString::number(MaxTextLength)));
    // Going through UCS-4 keeps a surrogate pair together, so the character is tested and named in
    // the message as one code point and not as two halves.
    for (char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            refuse(QStringLiteral("%1 \"%2\" holds a control character (%3); a name on the board is one line")
                       .arg(what, text, codePoint(c)));
        const QString ch = QString::fromUcs4(&c, 1);
        if (!Cp932::canEncode(ch))
            refuse(QStringLiteral("%1 \"%2\" holds \"%3\" (%4), which CP932, the board's character set, cannot hold")
                       .arg(what, text, ch, codePoint(c)));
    }
}

// A route's names as routes.txt gives them, either of which may be empty; line is the row they
// came from, for makeRoute's message about a bad name.
struct RouteRow
{
    QString shortName;
    QString longName;
    int line = 0;
};

// Stops at the first row with the id, so of duplicate route_id rows the first one counts, as in
// listRoutes.
std::optional<RouteRow> findRoute(const QString& feedDir, const QString& routeId)
{
    GtfsTable routes(feedDir, QStringLiteral("routes.txt"));
    const int idCol = routes.requireColumn(QStringLiteral("route_id"));
    const int shortCol = routes.column(QStringLiteral("route_short_name"));
    const int longCol = routes.column(QStringLiteral("route_long_name"));
    while (routes.next()) {
        if (routes.field(idCol) == routeId)
            return RouteRow{routes.field(shortCol), routes.field(longCol), routes.line()};
    }
    return std::nullopt;
}

RouteRow requireRoute(const QString& feedDir, const QString& routeId)
{
    const std::optional<RouteRow> route = findRoute(feedDir, routeId);
    if (!route)
        refuse(
            QStringLiteral("routes.txt has no route %1 (hy3tool gtfs FEED_DIR --list shows the routes)").arg(routeId));
    return *route;
}

// With an empty tripId this gives the route's first trip in file order, which is not necessarily
// the earliest of the day. With a tripId given, the trip must also belong to the route: a trip
// found under another route is refused, since its stops would otherwise be priced by the wrong
// route's rules.
QString findTrip(const QString& feedDir, const QString& routeId, const QString& tripId)
{
    GtfsTable trips(feedDir, QStringLiteral("trips.txt"));
    const int routeCol = trips.requireColumn(QStringLiteral("route_id"));
    const int tripCol = trips.requireColumn(QStringLiteral("trip_id"));
    while (trips.next()) {
        const QString route = trips.field(routeCol);
        QString trip = trips.field(tripCol);
        if (tripId.isEmpty() && route == routeId)
            return trip;
        if (!tripId.isEmpty() && trip == tripId) {
            if (route != routeId)
                refuse(QStringLiteral("trip %1 belongs to route %2, not to route %3").arg(tripId, route, routeId));
            return trip;
        }
    }
    if (tripId.isEmpty())
        refuse(QStringLiteral("route %1 has no trip in trips.txt").arg(routeId));
    refuse(QStringLiteral("trips.txt has no trip %1").arg(tripId));
}

// One row of stop_times.txt for the chosen trip. The sequence only orders the rows; its values may
// have gaps and start anywhere. The times stay as text here and are parsed in timetable().
struct StopTime
{
    qint64 sequence = 0;
    QString stopId;
    int line = 0;
    QString arrival; // as the feed writes it; empty where it gives none
    QString departure;
};

// Returns the trip's stops in travel order, between 2 and MaxStops of them, with no stop_sequence
// twice. The rest of makeRoute builds on that order, because list positions become ticket numbers
// and fare indexes.
QList<StopTime> readStopTimes(const QString& feedDir, const QString& tripId)
{
    GtfsTable times(feedDir, QStringLiteral("stop_times.txt"));
    const int tripCol = times.requireColumn(QStringLiteral("trip_id"));
    const int stopCol = times.requireColumn(QStringLiteral("stop_id"));
    const int seqCol = times.requireColumn(QStringLiteral("stop_sequence"));
    const int arrivalCol = times.column(QStringLiteral("arrival_time"));
    const int departureCol = times.column(QStringLiteral("departure_time"));
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d+$"));
    QList<StopTime> list;
    while (times.next()) {
        if (times.field(tripCol) != tripId)
            continue;
        const QString seqText = times.field(seqCol).trimmed();
        bool ok = false;
        const qint64 sequence = seqText.toLongLong(&ok);
        // toLongLong alone would take a sign, as in "-1" or "+5", which the pattern turns down;
        // the ok flag in turn catches a row of digits too long for 64 bits.
        if (!wholeNumber.match(seqText).hasMatch() || !ok)
            refuse(QStringLiteral("stop_times.txt, line %1: stop_sequence is \"%2\"; it must be a whole number")
                       .arg(times.line())
                       .arg(seqText));
        list.append(StopTime{sequence, times.field(stopCol), times.line(), times.field(arrivalCol).trimmed(),
                             times.field(departureCol).trimmed()});
        // One more than the board can take is enough to refuse the trip; stop collecting there.
        if (list.size() > MaxStops)
            break;
    }
    if (list.size() > MaxStops)
        refuse(QStringLiteral("trip %2 has more than %1 stops; ticket numbers, and so the fares of a stop, go from "
                              "1 to %1 (and a fare data file holds at most 301 stops)")
                   .arg(QString::number(MaxStops), tripId));
    if (list.size() < 2)
        refuse(QStringLiteral("trip %1 has %2 stop(s) in stop_times.txt; the board needs at least 2")
                   .arg(tripId, QString::number(list.size())));
    // Rows of a trip may stand in any order in the file. The sort puts equal sequences next to
    // each other, which the neighbour check below depends on, and being stable it keeps them in
    // file order, so the message names the lower line first.
    std::stable_sort(list.begin(), list.end(),
                     [](const StopTime& a, const StopTime& b) { return a.sequence < b.sequence; });
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (list[i].sequence == list[i - 1].sequence)
            refuse(QStringLiteral("stop_times.txt, lines %1 and %2: trip %3 has stop_sequence %4 twice, so the order "
                                  "of its stops is not known")
                       .arg(QString::number(list[i - 1].line), QString::number(list[i].line), tripId,
                            QString::number(list[i].sequence)));
    }
    return list;
}

// A stop's name and fare zone. With zoneFromId set, zone holds the stop_id, so fare rules that
// name stops match through the same lookup as rules that name zones.
struct StopRow
{
    QString name;
    QString zone;
    int line = 0;
    bool zoneFromId = false; // the stop has no zone_id: its stop_id is its zone
};

// Keeps just the stops the trip uses, so a large feed costs little memory. Of two rows with the
// same stop_id the first counts. A wanted stop that is not found is simply absent from the result;
// makeRoute refuses it, as it knows the stop_times.txt line that asked for it.
QHash<QString, StopRow> readStops(const QString& feedDir, const QSet<QString>& wanted)
{
    GtfsTable stops(feedDir, QStringLiteral("stops.txt"));
    const int idCol = stops.requireColumn(QStringLiteral("stop_id"));
    const int nameCol = stops.requireColumn(QStringLiteral("stop_name"));
    const int zoneCol = stops.column(QStringLiteral("zone_id"));
    QHash<QString, StopRow> found;
    while (stops.next()) {
        const QString id = stops.field(idCol);
        if (!wanted.contains(id) || found.contains(id))
            continue;
        // Feeds that price each pair of stops leave zone_id empty and name the stops in fare_rules.txt.
        QString zone = stops.field(zoneCol);
        const bool fromId = zone.isEmpty();
        if (fromId)
            zone = id;
        found.insert(id, StopRow{stops.field(nameCol), zone, stops.line(), fromId});
    }
    return found;
}

// One usable row of fare_rules.txt. routeGiven tells a rule for the asked route from one for every
// route, since rules for other routes are dropped on reading; fares() ranks by it.
struct FareRule
{
    QString fareId;
    bool routeGiven = false;
    QString origin; // empty: any origin
    QString destination;
    int line = 0;
};

// The price stays as text until priceOf() needs it, so an unreadable price refuses the route only
// if one of the trip's rides would use it.
struct FareAttribute
{
    QString price;
    int line = 0;
};

// Where fare_rules.txt leaves origin_id or destination_id empty, the rule holds for every zone,
// as in any GTFS feed: a route with one flat fare has a single rule naming only the route.
class FareFinder
{
public:
    // Reads the rules first and the attributes second, because the fare ids collected from the
    // rules that were kept decide which prices are stored. zones must hold all zones of the trip:
    // a rule naming any other zone is dropped here and cannot be found by fares() later.
    FareFinder(const QString& feedDir, const QString& routeId, const QSet<QString>& zones, QStringList& notes)
    {
        GtfsTable rules(feedDir, QStringLiteral("fare_rules.txt"));
        const int fareCol = rules.requireColumn(QStringLiteral("fare_id"));
        const int routeCol = rules.column(QStringLiteral("route_id"));
        const int originCol = rules.column(QStringLiteral("origin_id"));
        const int destCol = rules.column(QStringLiteral("destination_id"));
        const int containsCol = rules.column(QStringLiteral("contains_id"));
        int skipped = 0;
        QSet<QString> fareIds;
        while (rules.next()) {
            const QString route = rules.field(routeCol);
            if (!route.isEmpty() && route != routeId)
                continue;
            FareRule rule{rules.field(fareCol), !route.isEmpty(), rules.field(originCol), rules.field(destCol),
                          rules.line()};
            // Noted before the rule is tested against the trip's zones. When no ride finds a fare,
            // the refusal can then show which zones the feed does price, even if the trip touches
            // none of them.
            for (const QString& zone : {rule.origin, rule.destination}) {
                if (!zone.isEmpty() && !m_ruleZones.contains(zone))
                    m_ruleZones.append(zone);
            }
            if ((!rule.origin.isEmpty() && !zones.contains(rule.origin)) ||
                (!rule.destination.isEmpty() && !zones.contains(rule.destination)))
                continue;
            // Tested after the zone filter, so the count in the note covers just the rules that
            // could have concerned this trip.
            if (!rules.field(containsCol).isEmpty()) {
                ++skipped;
                continue;
            }
            // An open origin or destination is stored as an empty string in the key, and fares()
            // looks it up in that form. Several rules can share a key, for instance one per fare
            // of a loop route.
            m_rules[qMakePair(rule.origin, rule.destination)].append(rule);
            fareIds.insert(rule.fareId);
        }
        if (skipped > 0)
            notes.append(QStringLiteral("%1 rule(s) of fare_rules.txt with a contains_id were left out: fares that "
                                        "depend on the zones a trip passes through are not supported")
                             .arg(skipped));

        GtfsTable attributes(feedDir, QStringLiteral("fare_attributes.txt"));
        const int idCol = attributes.requireColumn(QStringLiteral("fare_id"));
        const int priceCol = attributes.requireColumn(QStringLiteral("price"));
        while (attributes.next()) {
            const QString id = attributes.field(idCol);
            if (fareIds.contains(id) && !m_attributes.contains(id))
                m_attributes.insert(id, FareAttribute{attributes.field(priceCol), attributes.line()});
        }
    }

    // The fares from one zone to another, cheapest first and each price once; empty when no rule
    // holds. Of the rules that hold, those for this route come before those for every route, and
    // a rule naming a zone before one that leaves it open; the rules alike in that give the fares.
    QList<int> fares(const QString& origin, const QString& destination)
    {
        // The pointers lead into the lists of m_rules, which stay as they are once the constructor
        // is done. Adding rules while a lookup runs would leave them dangling.
        QList<const FareRule*> best;
        int bestRank = -1;
        // A rule that holds for this pair must be stored under one of these four keys: both zones,
        // origin only, destination only, or neither. Four hash lookups replace a walk over all
        // rules.
        const QString keys[4][2] = {{origin, destination}, {origin, {}}, {{}, destination}, {{}, {}}};
        for (const auto& key : keys) {
            const auto it = m_rules.constFind(qMakePair(key[0], key[1]));
            if (it == m_rules.constEnd())
                continue;
            for (const FareRule& rule : *it) {
                // The weights let the route outrank both zones together: a rule for this route
                // with both zones open has rank 4 and beats a rule for every route that names both
                // zones, rank 2 + 1 = 3. A named origin (2) likewise beats a named destination
                // (1).
                const int rank =
                    (rule.routeGiven ? 4 : 0) + (rule.origin.isEmpty() ? 0 : 2) + (rule.destination.isEmpty() ? 0 : 1);
                // A better rule discards what was gathered so far, so fares of different ranks
                // never mix and a general fare cannot slip in beside a special one.
                if (rank > bestRank) {
                    best.clear();
                    bestRank = rank;
                }
                if (rank == bestRank)
                    best.append(&rule);
            }
        }
        QList<int> prices;
        for (const FareRule* rule : best)
            prices.append(priceOf(*rule));
        // std::unique drops only neighbouring duplicates, so the sort must come first. Prices 320,
        // 210, 210 become 210, 320; priceRides relies on this rising order.
        std::sort(prices.begin(), prices.end());
        prices.erase(std::unique(prices.begin(), prices.end()), prices.end());
        return prices;
    }

    // The zones the rules for this route (or for every route) name, in the order of fare_rules.txt.
    const QStringList& ruleZones() const { return m_ruleZones; }

private:
    // Parses a fare's price on first use and keeps it in m_prices, since the same fare may serve
    // many zone pairs. A rule without a matching attribute is refused here, so only if a ride
    // needs it.
    int priceOf(const FareRule& rule)
    {
        if (const auto it = m_prices.constFind(rule.fareId); it != m_prices.constEnd())
            return *it;
        const auto attr = m_attributes.constFind(rule.fareId);
        if (attr == m_attributes.constEnd())
            refuse(QStringLiteral("fare_rules.txt, line %1: fare %2 is not in fare_attributes.txt")
                       .arg(rule.line)
                       .arg(rule.fareId));
        // Yen have no smaller unit; a price written as 210.0 is still a whole number.
        static const QRegularExpression whole(QStringLiteral("^(\\d+)(\\.0*)?$"));
        const QString text = attr->price.trimmed();
        // The first group holds the digits before the point: "210", "210." and "210.00" all give
        // 210, while "210.5", "-10" and an empty price do not match.
        const QRegularExpressionMatch match = whole.match(text);
        if (!match.hasMatch())
            refuse(QStringLiteral("fare_attributes.txt, line %1: the price of fare %2 is \"%3\"; the board shows "
                                  "whole numbers from 0 to 32767")
                       .arg(attr->line)
                       .arg(rule.fareId, text));
        bool ok = false;
        const qint64 value = match.captured(1).toLongLong(&ok);
        // ok is false when the digits overflow 64 bits. The upper limit is what lets priceRides
        // narrow the fare to qint16 without loss.
        if (!ok || value > std::numeric_limits<qint16>::max())
            refuse(QStringLiteral("fare_attributes.txt, line %1: the price of fare %2 is %3, above 32767, the "
                                  "largest fare a fare data file holds")
                       .arg(attr->line)
                       .arg(rule.fareId, text));
        m_prices.insert(rule.fareId, int(value));
        return int(value);
    }

    QHash<QPair<QString, QString>, QList<FareRule>> m_rules;
    QHash<QString, FareAttribute> m_attributes;
    QHash<QString, int> m_prices;
    QStringList m_ruleZones;
};

// The stops of the trip by zone, so a note or a refusal can name the stops behind a zone id.
class TripZones
{
public:
    TripZones(const MadeRoute& made, const QStringList& zones, const QList<bool>& fromId)
        : m_made(made), m_zones(zones), m_fromId(fromId)
    {
    }

    // "zone Z1 (駅前 1, 市役所前 2)": the zone and its stops by name and ticket number; a zone that is
    // a stop's own id is that stop, said once: "stop P1 (大学前 1)".
    QString describe(const QString& zone) const
    {
        QStringList stops;
        bool fromId = false;
        // A stop the trip visits twice appears twice, told apart by its ticket number.
        for (qsizetype r = 0; r < m_zones.size(); ++r) {
            if (m_zones[r] != zone)
                continue;
            stops.append(stopText(r));
            fromId = fromId || m_fromId[r];
        }
        return QStringLiteral("%1 %2 (%3)")
            .arg(fromId ? QStringLiteral("stop") : QStringLiteral("zone"), zone, stops.join(QStringLiteral(", ")));
    }

    QString stopText(qsizetype r) const
    {
        return QStringLiteral("%1 %2").arg(m_made.stops[r].Chimei).arg(m_made.stops[r].SeiriNum);
    }

    // Every stop whose zone no rule names, with its zone.
    QString stopsOutside(const QStringList& ruleZones) const
    {
        QStringList out;
        for (qsizetype r = 0; r < m_zones.size(); ++r) {
            if (!ruleZones.contains(m_zones[r]))
                out.append(QStringLiteral("%1 (%2 %3)")
                               .arg(stopText(r),
                                    m_fromId[r] ? QStringLiteral("no zone_id, stop") : QStringLiteral("zone"),
                                    m_zones[r]));
        }
        return out.join(QStringLiteral(", "));
    }

private:
    const MadeRoute& m_made;
    const QStringList& m_zones;
    const QList<bool>& m_fromId;
};

// The most zone pairs a note lists by their stops; a long route's note names the first few.
constexpr qsizetype NotedPairs = 5;

// A ride of the trip: from stop `from` to stop `to` (0-based, from < to).
struct Ride
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// Puts the fare of every ride of the trip into the fare table: Fare(i) of stop r is the ride from
// stop i to stop r. A loop route (循環線) passes the same zones more than once, and its feed
// gives one zone pair a fare for each way round: the rides between the two zones are ordered by
// their length in stops and given the pair's fares in rising order, the shortest ride the
// cheapest; when there are more ride lengths than fares, the longest rides share the dearest.
void priceRides(MadeRoute& made, const QStringList& zones, const TripZones& tripZones, FareFinder& finder,
                const QString& routeId)
{
    // The key has a direction: rides from A to B and rides from B to A are separate entries with
    // their own fares.
    QHash<QPair<QString, QString>, QList<Ride>> byZones;
    // QHash has no dependable order, so the pairs are also listed as they are first met.
    QList<QPair<QString, QString>> order; // first ride first, so the notes follow the trip
    // The first stop is the end of no ride, so the loop starts at 1. With 4 stops it collects 1 +
    // 2 + 3 = 6 rides.
    for (qsizetype r = 1; r < made.stops.size(); ++r) {
        for (qsizetype i = 0; i < r; ++i) {
            const auto key = qMakePair(zones[i], zones[r]);
            auto it = byZones.find(key);
            if (it == byZones.end()) {
                it = byZones.insert(key, {});
                order.append(key);
            }
            it->append(Ride{i, r});
        }
    }
    int unpriced = 0;
    QStringList unpricedPairs;
    for (const auto& key : order) {
        const QList<Ride>& rides = byZones[key];
        const QList<int> fares = finder.fares(key.first, key.second);
        // These rides are not written at all and keep the value the record was made with. The
        // count is of rides, not of zone pairs, so that it can be compared with the trip's total
        // below.
        if (fares.isEmpty()) {
            unpriced += int(rides.size());
            unpricedPairs.append(
                QStringLiteral("%1 to %2").arg(tripZones.describe(key.first), tripZones.describe(key.second)));
            continue;
        }
        QList<qsizetype> lengths;
        for (const Ride& ride : rides)
            lengths.append(ride.to - ride.from);
        // Distinct lengths in rising order, so a ride's rank is the position of its length.
        // Example: zones A, B, A, B give three rides from A to B of lengths 1, 1 and 3, hence the
        // lengths 1, 3.
        std::sort(lengths.begin(), lengths.end());
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        for (const Ride& ride : rides) {
            const qsizetype rank =
                std::lower_bound(lengths.cbegin(), lengths.cend(), ride.to - ride.from) - lengths.cbegin();
            // With lengths 1, 3 and fares 210, 320, the short rides get 210 and the long one 320.
            // With the single fare 210 the min() brings rank 1 back to 0 and all pay 210. The
            // index is the 0-based boarding stop, so Fares[0] belongs to ticket 1; the stop limit
            // in readStopTimes bounds it.
            made.stops[ride.to].Fares[static_cast<std::size_t>(ride.from)] =
                static_cast<qint16>(fares[std::min(rank, fares.size() - 1)]);
        }
        // Worth a note just when length really decided something: with one fare all rides pay it,
        // and with one length they all pay the cheapest.
        if (fares.size() > 1 && lengths.size() > 1) {
            QStringList fareTexts;
            for (int fare : fares)
                fareTexts.append(QString::number(fare));
            QStringList lengthTexts;
            for (qsizetype length : lengths)
                lengthTexts.append(QString::number(length));
            made.notes.append(QStringLiteral("fares by ride length: %1 to %2 has the fares %3, and trip %4 "
                                             "rides between them over %5 stops; the shortest rides pay the cheapest")
                                  .arg(tripZones.describe(key.first), tripZones.describe(key.second),
                                       fareTexts.join(QStringLiteral(", ")), made.tripId,
                                       lengthTexts.join(QStringLiteral(", "))));
        }
    }
    // Each pair of stops is one ride, so n stops have n(n-1)/2, at least 1 since the trip has 2 or
    // more stops. Rides whose rule gives the price 0 are not counted as unpriced, so a route that
    // is free by its rules passes.
    const qsizetype rides = made.stops.size() * (made.stops.size() - 1) / 2;
    if (unpriced == rides) {
        // A board whose every fare is 0 shows no fare at all: that is a feed whose zones the tool
        // reads wrong, or a route without fares, and either way not a route to put on the board.
        const QStringList& ruleZones = finder.ruleZones();
        refuse(QStringLiteral("no ride of trip %1 has a fare rule in fare_rules.txt, so every fare would be 0. %2; "
                              "the stops whose zones differ: %3")
                   .arg(made.tripId,
                        ruleZones.isEmpty() ? QStringLiteral("No rule names a zone for route %1").arg(routeId)
                                            : QStringLiteral("The rules for route %1 name the zones %2")
                                                  .arg(routeId, ruleZones.join(QStringLiteral(", "))),
                        tripZones.stopsOutside(ruleZones)));
    }
    if (unpriced > 0) {
        // mid() gives what there is when fewer pairs exist. With 7 unpriced pairs, 5 are written
        // out and the text ends in "and 2 more zone pairs".
        QString pairs = unpricedPairs.mid(0, NotedPairs).join(QStringLiteral("; "));
        if (unpricedPairs.size() > NotedPairs)
            pairs += QStringLiteral("; and %1 more zone pairs").arg(unpricedPairs.size() - NotedPairs);
        made.notes.append(QStringLiteral("%1 of the %2 rides between two stops of trip %3 have no fare rule; their "
                                         "fares are 0: from %4")
                              .arg(unpriced)
                              .arg(rides)
                              .arg(made.tripId, pairs));
    }
}

// The trip's timetable from stop_times.txt. A stop the feed gives only one of the two times
// arrives and leaves at it; stops between two timed stops that the feed leaves untimed are timed
// evenly between them, as GTFS readers do. Empty, with a note, when the first or last stop has no
// time (a feed without times); a time that is not one refuses the route.
QList<DiaCsv::Stop> timetable(const MadeRoute& made, const QList<StopTime>& times, QStringList& notes)
{
    QList<std::optional<int>> arrivals;
    QList<std::optional<int>> departures;
    for (const StopTime& t : times) {
        for (const auto& [text, list] : {std::pair{&t.arrival, &arrivals}, std::pair{&t.departure, &departures}}) {
            if (text->isEmpty()) {
                list->append(std::nullopt);
                continue;
            }
            const std::optional<int> seconds = DiaCsv::parseTime(*text);
            if (!seconds)
                refuse(QStringLiteral("stop_times.txt, line %1: \"%2\" is not a time H:MM:SS up to 47:59:59")
                           .arg(t.line)
                           .arg(text->left(20)));
            list->append(seconds);
        }
    }
    // Each missing time is taken from the other one, and -1 stands for none. A stop therefore has
    // either both times or neither, and testing one of the two is enough below.
    QList<DiaCsv::Stop> stops;
    for (qsizetype r = 0; r < times.size(); ++r) {
        const std::optional<int> arrival = arrivals[r] ? arrivals[r] : departures[r];
        const std::optional<int> departure = departures[r] ? departures[r] : arrivals[r];
        stops.append(
            DiaCsv::Stop{made.stops[r].SeiriNum, made.stops[r].Chimei, arrival.value_or(-1), departure.value_or(-1)});
    }
    if (stops.first().departure < 0 || stops.last().arrival < 0) {
        notes.append(QStringLiteral("trip %1 has no time at its first or last stop in stop_times.txt; no timetable "
                                    "written")
                         .arg(made.tripId));
        return {};
    }
    for (qsizetype r = 1; r < stops.size(); ++r) {
        if (stops[r].arrival >= 0)
            continue;
        // Ends without a bounds check because the last stop is known to have a time. Likewise
        // stops[r - 1] is timed: the first stop is, and gaps are filled from front to back.
        qsizetype next = r;
        while (stops[next].arrival < 0)
            ++next;
        const int from = stops[r - 1].departure;
        const int to = stops[next].arrival;
        // Splits the time between the two timed stops into equal steps. Leaving at 36000 and
        // arriving at 36600 with two untimed stops between gives three steps: 36200 and 36400. The
        // division drops fractions of a second.
        for (qsizetype k = r; k < next; ++k)
            stops[k].arrival = stops[k].departure = from + int((to - from) * (k - r + 1) / (next - r + 1));
    }
    // Runs after the gaps are filled, so a timed stop that lies earlier than the one before it is
    // found across untimed stops too. Equal times are accepted: a stop may be left the moment it
    // is reached.
    for (qsizetype r = 0; r < stops.size(); ++r) {
        const int before = r == 0 ? 0 : stops[r - 1].departure;
        if (stops[r].departure < stops[r].arrival || stops[r].arrival < before)
            refuse(QStringLiteral("stop_times.txt, line %1: trip %2 arrives at %3 (%4) at %5 and leaves at %6, "
                                  "before it came from the stop before or arrived there")
                       .arg(times[r].line)
                       .arg(made.tripId, stops[r].name, QString::number(stops[r].ticket),
                            DiaCsv::timeText(stops[r].arrival), DiaCsv::timeText(stops[r].departure)));
    }
    return stops;
}

} // namespace

// Makes one pass over each of the three tables, joining them by hash. A route without trips stays
// in the list with a count of 0, and trips of an unknown route are passed over.
QList<RouteSummary> listRoutes(const QString& feedDir)
{
    checkFeedDir(feedDir);
    QList<RouteSummary> list;
    // Holds positions in list, which stay right while list grows and moves its elements.
    QHash<QString, qsizetype> byId;
    {
        GtfsTable routes(feedDir, QStringLiteral("routes.txt"));
        const int idCol = routes.requireColumn(QStringLiteral("route_id"));
        const int shortCol = routes.column(QStringLiteral("route_short_name"));
        const int longCol = routes.column(QStringLiteral("route_long_name"));
        while (routes.next()) {
            const QString id = routes.field(idCol);
            if (byId.contains(id))
                continue;
            byId.insert(id, list.size());
            list.append(RouteSummary{id, routes.field(shortCol), routes.field(longCol), 0, {}, 0});
        }
    }
    QHash<QString, qsizetype> firstTrips;
    {
        GtfsTable trips(feedDir, QStringLiteral("trips.txt"));
        const int routeCol = trips.requireColumn(QStringLiteral("route_id"));
        const int tripCol = trips.requireColumn(QStringLiteral("trip_id"));
        while (trips.next()) {
            const auto it = byId.constFind(trips.field(routeCol));
            if (it == byId.constEnd())
                continue;
            RouteSummary& route = list[*it];
            // The first trip in file order stands for the route, the same one findTrip picks when
            // no trip is asked for. Its id is kept so that stops are counted for one trip per
            // route.
            if (route.tripCount++ == 0) {
                route.firstTrip = trips.field(tripCol);
                firstTrips.insert(route.firstTrip, *it);
            }
        }
    }
    GtfsTable times(feedDir, QStringLiteral("stop_times.txt"));
    const int tripCol = times.requireColumn(QStringLiteral("trip_id"));
    while (times.next()) {
        if (const auto it = firstTrips.constFind(times.field(tripCol)); it != firstTrips.constEnd())
            ++list[*it].firstTripStops;
    }
    return list;
}

// Unlike makeRoute this does not check times or the order of stops, so a trip can be listed that
// makeRoute later refuses.
QList<TripSummary> listTrips(const QString& feedDir, const QString& routeId)
{
    checkFeedDir(feedDir);
    // Called for its refusal: an unknown route gives an error, while a known route without trips
    // gives an empty list.
    requireRoute(feedDir, routeId);
    QList<TripSummary> list;
    QHash<QString, qsizetype> byId;
    {
        GtfsTable trips(feedDir, QStringLiteral("trips.txt"));
        const int routeCol = trips.requireColumn(QStringLiteral("route_id"));
        const int tripCol = trips.requireColumn(QStringLiteral("trip_id"));
        const int headsignCol = trips.column(QStringLiteral("trip_headsign"));
        const int directionCol = trips.column(QStringLiteral("direction_id"));
        while (trips.next()) {
            const QString id = trips.field(tripCol);
            if (trips.field(routeCol) != routeId || byId.contains(id))
                continue;
            byId.insert(id, list.size());
            list.append(TripSummary{id, trips.field(headsignCol), trips.field(directionCol), 0, {}});
        }
    }
    GtfsTable times(feedDir, QStringLiteral("stop_times.txt"));
    const int tripCol = times.requireColumn(QStringLiteral("trip_id"));
    const int seqCol = times.requireColumn(QStringLiteral("stop_sequence"));
    const int arrivalCol = times.column(QStringLiteral("arrival_time"));
    const int departureCol = times.column(QStringLiteral("departure_time"));
    // The lowest stop_sequence met so far for a trip, by its position in list. The rows may be
    // unsorted, so the first row need not be the first stop.
    QHash<qsizetype, qint64> firstSequence;
    while (times.next()) {
        const auto it = byId.constFind(times.field(tripCol));
        if (it == byId.constEnd())
            continue;
        TripSummary& trip = list[*it];
        ++trip.stops;
        // A sequence that is not a number counts as 0 here, without a refusal.
        const qint64 sequence = times.field(seqCol).trimmed().toLongLong();
        // On a trip's first row nothing is stored yet, and value() would give 0, so that row is
        // taken whatever its sequence is.
        if (trip.stops == 1 || sequence < firstSequence.value(*it)) {
            firstSequence.insert(*it, sequence);
            const QString departure = times.field(departureCol).trimmed();
            trip.firstDeparture = departure.isEmpty() ? times.field(arrivalCol).trimmed() : departure;
        }
    }
    return list;
}

// The order of the steps matters: the trip decides the stops, the stops decide the zones, and the
// zones decide which fare rules are read. Notes gather in made.notes along the way and tell of
// things the route can live with.
MadeRoute makeRoute(const QString& feedDir, const QString& routeId, const QString& tripId)
{
    checkFeedDir(feedDir);
    const RouteRow route = requireRoute(feedDir, routeId);

    MadeRoute made;
    made.routeName = route.longName.isEmpty() ? route.shortName : route.longName;
    checkText(made.routeName, QStringLiteral("routes.txt, line %1: the name of route %2").arg(route.line).arg(routeId));
    made.tripId = findTrip(feedDir, routeId, tripId);

    const QList<StopTime> times = readStopTimes(feedDir, made.tripId);
    // A set, as a loop trip can call at the same stop more than once.
    QSet<QString> wanted;
    for (const StopTime& t : times)
        wanted.insert(t.stopId);
    const QHash<QString, StopRow> stops = readStops(feedDir, wanted);

    QStringList zones;
    QList<bool> zoneFromId;
    // One record per call of the trip, not per stop, so a stop visited twice gets two records with
    // their own tickets and fares. made.stops, zones and zoneFromId grow together here and must
    // stay the same length.
    for (const StopTime& t : times) {
        const auto it = stops.constFind(t.stopId);
        if (it == stops.constEnd())
            refuse(QStringLiteral("stop_times.txt, line %1: stop %2 of trip %3 is not in stops.txt")
                       .arg(t.line)
                       .arg(t.stopId, made.tripId));
        checkText(it->name, QStringLiteral("stops.txt, line %1: the name of stop %2").arg(it->line).arg(t.stopId));
        FareRec rec;
        rec.Chimei = it->name;
        // Taken before the append, so tickets run 1, 2, 3 and so on without gaps; stop r always
        // has ticket r + 1. readStopTimes keeps the number within MaxStops.
        rec.SeiriNum = static_cast<qint16>(made.stops.size() + 1);
        made.stops.append(rec);
        zones.append(it->zone);
        zoneFromId.append(it->zoneFromId);
    }

    if (made.stops.size() > BoardSize::CellCount)
        made.notes.append(QStringLiteral("trip %1 has %2 stops; the board shows the fares of tickets 1 to 120 only")
                              .arg(made.tripId, QString::number(made.stops.size())));

    // Needs the complete zone list, so it cannot move above the loop over the stops.
    FareFinder finder(feedDir, routeId, QSet<QString>(zones.cbegin(), zones.cend()), made.notes);
    priceRides(made, zones, TripZones(made, zones, zoneFromId), finder, routeId);
    // The notes handed over are a member of the same made that is read as const; the function
    // appends to them and changes nothing else in it.
    made.timetable = timetable(made, times, made.notes);

    // The greeting comes first and is the one entry with both flags 0. If the feed gives the route
    // neither name, the sentence about the route is left out.
    made.announcements.append(
        Announcement{made.routeName.isEmpty()
                         ? QStringLiteral("ご乗車ありがとうございます。")
                         : QStringLiteral("ご乗車ありがとうございます。このバスは、%1です。").arg(made.routeName),
                     0, 0});
    // Starts at the second stop, as the first is where the trip begins. With the greeting this
    // makes as many announcements as stops; a trip of two stops has the greeting and the final
    // stop.
    for (qsizetype r = 1; r < made.stops.size(); ++r) {
        const bool last = r == made.stops.size() - 1;
        made.announcements.append(
            Announcement{(last ? QStringLiteral("次は、終点、%1です。") : QStringLiteral("次は、%1です。"))
                             .arg(made.stops[r].Chimei),
                         1, 1});
    }
    return made;
}

// Writes one line per announcement, in list order and without a header; an empty list gives empty
// bytes. Names that came through makeRoute have passed checkText, so CP932 can hold them and they
// bring no line break of their own.
QByteArray tapeCsv(const QList<Announcement>& announcements)
{
    QString text;
    // The three values go in with one arg() call, so a "%2" inside an announcement's text stays as
    // it is and is not taken for a place to fill.
    for (const Announcement& a : announcements)
        text += QStringLiteral("%1,%2,%3\r\n")
                    .arg(DiaCsv::csvField(a.text), QString::number(a.stepFlag), QString::number(a.soundFlag));
    return Cp932::fromUnicode(text);
}

} // namespace Gtfs

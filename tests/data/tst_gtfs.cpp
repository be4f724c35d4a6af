/*
 * Checks the conversion of a GTFS feed into a route's fare, announcement and timetable files, from
 * reading one table up to running hy3tool. Some tests call Gtfs::makeRoute and compare the
 * returned route, others run the tool and compare its exit code, its messages and the files it
 * leaves. Where a test needs a changed feed, copyFeed applies a list of edits to a copy in a
 * temporary folder, so the feed under LUMI_TEST_DATA stays as it is. Qt Test calls a slot named
 * X_data first and then runs X once for each row it added, and QFETCH reads the columns by name
 * and type. The expected numbers come from the hand-made feed, so a change to that feed has to be
 * followed here.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Hy3toolRun.h"
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "hy3tool/Gtfs.h"
#include "hy3tool/GtfsCommand.h"
#include "hy3tool/GtfsTable.h"
#include "support/FixtureFiles.h"
#include "support/HostileFiles.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"

#include "formats/DiaCsv.h"
#include "formats/TapeCsv.h"

namespace {

using FixtureFiles::readAll;
using FixtureFiles::writeFile;

// Without LUMI_TEST_DATA the variable reads as empty and the path becomes "/gtfs", so the tests
// need it set by whatever starts them.
QString feedDir()
{
    return qEnvironmentVariable("LUMI_TEST_DATA") + QStringLiteral("/gtfs");
}

// A copy of the hand-made feed that a test may change. An edit replaces the first `from` in a
// file by `to`; an empty `from` appends `to`; the `from` "<delete>" removes the file, "<fifo>"
// and "<link to /dev/zero>" put one in its place; "<zeros>" makes the file a sparse file of `to`
// (a number) zero bytes, taking no room on the disk.
struct Edit
{
    // A name relative to the top of the copied feed, such as "stops.txt".
    QString file;
    // Matched byte by byte against the UTF-8 file, so Japanese text in an edit relies on this
    // source file being UTF-8 too.
    QByteArray from;
    QByteArray to;
};

// Applies the edits in list order, each to the result of the one before. Deleting a file and then
// appending to the same name therefore writes it anew, which is how the tests replace a whole
// table. The first step that fails ends the copy with false and leaves the target half edited, so
// callers wrap the call in QVERIFY.
bool copyFeed(const QString& target, const QList<Edit>& edits)
{
    const QDir source(feedDir());
    // QDir::Files does not go into subfolders, so the feed in "loop" is not part of the copy.
    for (const QString& name : source.entryList(QDir::Files)) {
        // QFile::copy refuses to overwrite, so the target folder must not hold a file of the same
        // name yet.
        if (!QFile::copy(source.filePath(name), target + u'/' + name))
            return false;
    }
    for (const Edit& edit : edits) {
        const QString path = target + u'/' + edit.file;
        if (edit.from == "<delete>") {
            if (!QFile::remove(path))
                return false;
            continue;
        }
        // The regular file has to go first, because the special file takes over its name.
        if (edit.from == "<fifo>" || edit.from == "<link to /dev/zero>") {
            if (!QFile::remove(path) || !HostileFiles::make(edit.from == "<fifo>" ? "fifo" : "link to /dev/zero", path))
                return false;
            continue;
        }
        if (edit.from == "<zeros>") {
            QFile file(path);
            // Truncating first drops the old text, so that growing the file leaves nothing but
            // zero bytes. The size is read as a 64-bit number because one test asks for 8 GiB.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(edit.to.toLongLong()))
                return false;
            continue;
        }
        QByteArray bytes = readAll(path);
        if (edit.from.isEmpty()) {
            bytes += edit.to;
        } else {
            const qsizetype at = bytes.indexOf(edit.from);
            // Text that is not found is a failure: otherwise a change in the feed could turn an
            // edit into nothing, and the test would run on the unedited feed without notice.
            if (at < 0)
                return false;
            // Only the first match is replaced, so `from` must be long enough to hit the right
            // record. An empty `to` cuts the match out.
            bytes.replace(at, edit.from.size(), edit.to);
        }
        if (!writeFile(path, bytes))
            return false;
    }
    return true;
}

// The fares of one stop row: Fare(1) .. Fare(row - 1), which are all a stop can charge.
QList<int> faresBefore(const FareRec& rec, int row)
{
    // The list counts from 0 and the tickets from 1: for row 4 it holds Fare(1), Fare(2), Fare(3)
    // at 0, 1, 2. Row 1 gives an empty list.
    QList<int> fares;
    for (int i = 1; i < row; ++i)
        fares.append(rec.Fare(i));
    return fares;
}

// The other half of faresBefore: Fare(row) up to the last column, FareCount - row + 1 values.
// Together the two cover each fare column of the record once, so a test that checks both leaves no
// column unseen.
QList<int> laterTickets(const FareRec& rec, int row)
{
    QList<int> fares;
    for (int i = row; i <= BoardSize::FareCount; ++i)
        fares.append(rec.Fare(i));
    return fares;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here, taking those that end in
// _data as the source of rows. There is no init or cleanup slot: a test that writes makes its own
// QTemporaryDir, which is deleted with its contents when the test function returns.
class GtfsTest : public QObject
{
    Q_OBJECT

private slots:
    void fares_data();
    void fares();
    void stopsInSequenceOrder();
    void ruleChoice_data();
    void ruleChoice();
    void longestTrip();
    void noteNamesAStopZoneOnce();
    void loopFares_data();
    void loopFares();
    void loopNotes();
    void announcementLines();
    void timetable_data();
    void timetable();
    void timetableOfAnEarlierTripRemoved();
    void refusals_data();
    void refusals();
    void writesBothFilesThatLoadOnTheBoard();
    void writesNothingOverSpecialFiles();
    void fullDiskKeepsBothFiles_data();
    void fullDiskKeepsBothFiles();
    void routeNumber_data();
    void routeNumber();
    void listsRoutes();
    void sampleRouteMatchesFeed();
    void tableReader_data();
    void tableReader();
    void tableReaderAcrossReadChunks();
    void tableRecordCap_data();
    void tableRecordCap();
};

// Each row asks for one stop of a trip and lists what a passenger pays there, by the stop where
// they got on. An empty trip leaves the choice to makeRoute, which takes T1 for R1. T1's stops lie
// in the zones Z1, Z1, Z2, Z3, Z3, so at stop 4 the two riders from Z1 pay 260 and the one from Z2
// pays 210.
void GtfsTest::fares_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("trip");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("fares");

    QTest::newRow("first stop charges nothing") << "R1"
                                                << "" << 1 << QList<int>{};
    QTest::newRow("zone fares: stop 3 in zone 2") << "R1"
                                                  << "" << 3 << QList<int>{210, 210};
    QTest::newRow("zone fares: stop 4 from zones 1, 1, 2") << "R1"
                                                           << "" << 4 << QList<int>{260, 260, 210};
    // The 170 is for the ride from stop 4 to stop 5, both in Z3: a ride inside one zone needs a
    // rule of its own, from that zone to itself.
    QTest::newRow("zone fares: last stop, same zone") << "R1"
                                                      << "" << 5 << QList<int>{260, 260, 210, 170};
    // Rules work in one direction. T1 rides from Z1 to Z2 for 210, but that rule does not price
    // the way back, and a ride without a rule has the fare 0.
    QTest::newRow("given trip T2, no rule from zone 2 back to 1") << "R1"
                                                                  << "T2" << 4 << QList<int>{260, 260, 0};
    QTest::newRow("per stop pair: stop 3") << "R2"
                                           << "" << 3 << QList<int>{200, 150};
    // The 120 comes from the rule "F120,,P3,P4,", whose empty route_id makes it hold for every
    // route.
    QTest::newRow("route-less rule prices the last pair") << "R2"
                                                          << "" << 4 << QList<int>{250, 200, 120};
}

void GtfsTest::fares()
{
    QFETCH(QString, route);
    QFETCH(QString, trip);
    QFETCH(int, row);
    QFETCH(QList<int>, fares);

    const Gtfs::MadeRoute made = Gtfs::makeRoute(feedDir(), route, trip);
    // Guards the index below: a route with fewer stops than the row asks for fails here instead of
    // reading past the end of the list.
    QVERIFY(row <= made.stops.size());
    const FareRec& rec = made.stops[row - 1];
    QCOMPARE(faresBefore(rec, row), fares);
    // A passenger cannot hold the ticket of this stop or of a later one.
    QCOMPARE(laterTickets(rec, row), QList<int>(BoardSize::FareCount - row + 1, 0));
}

void GtfsTest::stopsInSequenceOrder()
{
    // stop_times.txt lists T1's stops out of order, numbered 1, 2, 10, 5, 20.
    const Gtfs::MadeRoute made = Gtfs::makeRoute(feedDir(), QStringLiteral("R1"));
    QCOMPARE(made.tripId, QStringLiteral("T1"));
    QCOMPARE(made.routeName, QStringLiteral("駅前線"));
    QStringList names;
    QList<int> tickets;
    // Tickets are numbered by position in the trip and not by stop_sequence: 1, 2, 5, 10, 20
    // become 1 to 5. The sequence has to be compared as a number, since as text 10 would come
    // before 2.
    for (const FareRec& rec : made.stops) {
        names.append(rec.Chimei);
        tickets.append(rec.SeiriNum);
    }
    QCOMPARE(names, QStringList({"駅前", "市役所前", "中央病院", "ルミ台団地", "ルミ台車庫"}));
    QCOMPARE(tickets, QList<int>({1, 2, 3, 4, 5}));
    // R1 on the unedited feed gives no note at all, which is why the tests below can take any note
    // as caused by their edits.
    QVERIFY(made.notes.isEmpty());
}

// Shows which of several matching fare rules prices a ride, and which situations are reported in a
// note. An empty note column means that there must be no note.
void GtfsTest::ruleChoice_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<int>("row"); // of R1's trip T1: zones Z1 Z1 Z2 Z3 Z3
    QTest::addColumn<QList<int>>("fares");
    QTest::addColumn<QString>("note");

    const QByteArray header = "fare_id,route_id,origin_id,destination_id,contains_id\n";
    // Replaces the whole of fare_rules.txt: the first edit deletes it, the second writes the
    // header and the given rules to the free name. The order matters, as an append alone would
    // keep the feed's own rules.
    const auto rulesAre = [&](const QByteArray& rules) {
        return QList<Edit>{{"fare_rules.txt", "<delete>", {}}, {"fare_rules.txt", {}, header + rules}};
    };
    // The rule for every route would be cheaper, 120 against 210, so the result shows that the
    // route's own rule wins before prices are compared.
    QTest::newRow("route's rule before one for every route")
        << QList<Edit>{{"fare_rules.txt", {}, "F120,,Z1,Z2,\n"}} << 3 << QList<int>{210, 210} << "";
    // The feed already has F170 from Z1 to Z1. Stop 1 to stop 2 is the trip's one ride inside Z1,
    // so there are no lengths to tell apart and the lower price, 120, is taken without a note.
    QTest::newRow("cheapest of two rules alike for the one ride between the zones")
        << QList<Edit>{{"fare_rules.txt", {}, "F120,R1,Z1,Z1,\n"}} << 2 << QList<int>{120} << "";
    // Two prices and two lengths: from stop 1 the ride to stop 3 is 2 stops long and costs 210,
    // from stop 2 it is 1 stop long and costs 150.
    QTest::newRow("two rules alike, rides of two lengths: the shorter ride the cheaper")
        << QList<Edit>{{"fare_rules.txt", {}, "F150,R1,Z1,Z2,\n"}} << 3 << QList<int>{210, 150}
        << "fares by ride length: zone Z1 (駅前 1, 市役所前 2) to zone Z2 (中央病院 3) has the fares 150, 210, and "
           "trip T1 "
           "rides between them over 1, 2 stops";
    // Rules are told apart by price and not by fare_id: F210 and G210 cost the same, so there is
    // nothing to spread over the ride lengths and no note.
    QTest::newRow("the same price twice is one fare")
        << QList<Edit>{{"fare_attributes.txt", {}, "G210,210,JPY,0,0\n"}, {"fare_rules.txt", {}, "G210,R1,Z1,Z2,\n"}}
        << 3 << QList<int>{210, 210} << "";
    // Empty origin and destination match any zone, so this one rule prices all the rides of the
    // trip.
    QTest::newRow("flat fare: a rule naming only the route")
        << rulesAre("F200,R1,,,\n") << 5 << QList<int>{200, 200, 200, 200} << "";
    // Rides from Z1 to Z3 match both rules and pay 260, from the one that names both zones.
    // Without a rule are stops 3 to 4, 3 to 5 and 4 to 5, the 3 of 10 rides in the note.
    QTest::newRow("named zone before an open one")
        << rulesAre("F150,R1,Z1,,\nF260,R1,Z1,Z3,\n") << 4 << QList<int>{260, 260, 0} << "3 of the 10 rides";
    QTest::newRow("other route's rules are not used")
        << rulesAre("F150,R2,Z1,Z2,\nF170,R1,Z1,Z1,\n") << 3 << QList<int>{0, 0} << "have no fare rule";
    // Were contains_id ignored instead, the first rule would look like a flat fare of 200 for the
    // route. Leaving the rule out gives 0 for these rides.
    QTest::newRow("contains_id rule left out with a note")
        << rulesAre("F200,R1,,,Z2\nF170,R1,Z1,Z1,\n") << 3 << QList<int>{0, 0} << "contains_id were left out";
    // Five stops make 5 * 4 / 2 = 10 rides, and only stop 1 to stop 2 has a rule. The other 9 are
    // grouped by pair of zones: 2 from Z1 to Z2, 4 from Z1 to Z3, 2 from Z2 to Z3 and 1 inside Z3.
    QTest::newRow("rides without a rule named by their stops")
        << rulesAre("F170,R1,Z1,Z1,\n") << 3 << QList<int>{0, 0}
        << "9 of the 10 rides between two stops of trip T1 have no fare rule; their fares are 0: from zone Z1 (駅前 1, "
           "市役所前 2) to zone Z2 (中央病院 3); zone Z1 (駅前 1, 市役所前 2) to zone Z3 (ルミ台団地 4, ルミ台車庫 5); "
           "zone Z2 (中央病院 3) to zone Z3 (ルミ台団地 4, ルミ台車庫 5); zone Z3 (ルミ台団地 4, ルミ台車庫 5) to zone "
           "Z3 "
           "(ルミ台団地 4, ルミ台車庫 5)";
    // A rule with the price 0 is not the same as no rule, although both put 0 into the record:
    // only the missing rule is noted. The table here has no zone columns at all, which counts as
    // leaving them open.
    QTest::newRow("a free route's fares of 0 are fares")
        << QList<Edit>{{"fare_attributes.txt", {}, "F0,0,JPY,0,0\n"},
                       {"fare_rules.txt", "<delete>", {}},
                       {"fare_rules.txt", {}, "fare_id,route_id\nF0,R1\n"}}
        << 5 << QList<int>{0, 0, 0, 0} << "";
    // 32767 is the top of a signed 16-bit number. One more is refused, see "fare above 32767" in
    // refusals_data.
    QTest::newRow("the largest fare a fare file holds, 32767")
        << QList<Edit>{{"fare_attributes.txt", "F210,210,", "F210,32767,"}} << 3 << QList<int>{32767, 32767} << "";
    // Decimals are accepted as long as they are zeros; 210.5 is refused in refusals_data.
    QTest::newRow("price written with decimals")
        << QList<Edit>{{"fare_attributes.txt", "F210,210,", "F210,210.00,"}} << 3 << QList<int>{210, 210} << "";
    // A price is judged only when the route needs that fare, so an error in another route's fare
    // does not stop this one.
    QTest::newRow("unused fare of another route may be broken")
        << QList<Edit>{{"fare_attributes.txt", "F150,150,", "F150,abc,"}} << 3 << QList<int>{210, 210} << "";
}

void GtfsTest::ruleChoice()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(int, row);
    QFETCH(QList<int>, fares);
    QFETCH(QString, note);

    QTemporaryDir dir;
    QVERIFY(copyFeed(dir.path(), edits));
    // Declared outside the try block because the checks after it use the result.
    Gtfs::MadeRoute made;
    try {
        made = Gtfs::makeRoute(dir.path(), QStringLiteral("R1"));
    } catch (const Gtfs::Error& e) {
        // Shows the converter's own message in the test log; an exception that left the test
        // function would not name the cause as clearly.
        QFAIL(qPrintable(e.message));
    }
    QCOMPARE(faresBefore(made.stops[row - 1], row), fares);
    // The note column holds a piece of the expected text, so it is searched for in all notes
    // joined together.
    if (note.isEmpty())
        QVERIFY2(made.notes.isEmpty(), qPrintable(made.notes.join(u'\n')));
    else
        QVERIFY2(made.notes.join(u'\n').contains(note), qPrintable(made.notes.join(u'\n')));
}

void GtfsTest::noteNamesAStopZoneOnce()
{
    // Route R2 prices each pair of stops: a stop without zone_id is its own zone, named once as
    // that stop rather than as a zone holding itself.
    QTemporaryDir dir;
    // The edit cuts the one rule for the last pair out of the feed. R2's 4 stops make 4 * 3 / 2 =
    // 6 rides, and the other 5 keep their rules, so exactly one note is expected.
    QVERIFY(copyFeed(dir.path(), {{"fare_rules.txt", "F120,,P3,P4,\n", ""}}));
    const Gtfs::MadeRoute made = Gtfs::makeRoute(dir.path(), QStringLiteral("R2"));
    QCOMPARE(made.notes, QStringList{"1 of the 6 rides between two stops of trip C1 have no fare rule; their fares "
                                     "are 0: from stop P3 (公園前,東口 3) to stop P4 (森の湯 4)"});
}

void GtfsTest::longestTrip()
{
    // 150 stops is the most: ticket 150's fare column is the last one.
    QByteArray more;
    // T1 has 5 stops of its own, so MaxStops - 5 = 145 are added. They go round S1 to S5, and
    // sequence numbers from 100 on place them after T1's last, which is 20.
    for (int k = 0; k < Gtfs::MaxStops - 5; ++k)
        more += QStringLiteral("T1,08:00:00,08:00:00,S%1,%2\n").arg(k % 5 + 1).arg(100 + k).toUtf8();
    QTemporaryDir dir;
    QVERIFY(copyFeed(dir.path(), {{"stop_times.txt", {}, more}}));
    const Gtfs::MadeRoute made = Gtfs::makeRoute(dir.path(), QStringLiteral("R1"));
    QCOMPARE(made.stops.size(), Gtfs::MaxStops);
    QCOMPARE(made.stops.last().SeiriNum, Gtfs::MaxStops);
    // The last row has k = 144, and 144 % 5 + 1 = 5 gives S5; the one before it is S4.
    QCOMPARE(made.stops.last().Fare(149), 170); // S4 to S5, both in zone Z3
    QVERIFY2(made.notes.join(u'\n').contains(QStringLiteral("tickets 1 to 120 only")),
             qPrintable(made.notes.join(u'\n')));
}

// Where two zones have several prices, the prices in rising order go to the different ride lengths
// in rising order, and lengths left over share the highest price. B to C has 210 and 320 for rides
// over 1, 2 and 3 stops: 210, 320, 320.
void GtfsTest::loopFares_data()
{
    // The loop feed's trip: 駅前 (zone A), 東町中央 (B), 北町, 西町, 南町 (C), 東町中央 (B), 駅前 (A).
    // A to B and B to A have the fares 290 and 360, B to C 210 and 320, B to B 250 and 300.
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("fares");
    QTest::newRow("東町中央 first: the short ride from A") << 2 << QList<int>{290};
    QTest::newRow("北町: B to C over 1 stop, the cheaper") << 3 << QList<int>{290, 210};
    QTest::newRow("西町: B to C over 2 stops, the dearer") << 4 << QList<int>{290, 320, 170};
    QTest::newRow("南町: B to C over 3 stops shares the dearest") << 5 << QList<int>{290, 320, 170, 170};
    // A to B is ridden over 1 stop (1 to 2) and over 5 (1 to 6), so this long ride gets the second
    // price, 360. B to B is ridden only from stop 2 to stop 6, so the cheaper of 250 and 300
    // holds.
    QTest::newRow("東町中央 again: A to B the long way; B to B's one ride the cheapest")
        << 6 << QList<int>{360, 250, 210, 210, 210};
    // From B the board shows two prices at once: 360 for the rider who got on at stop 2, and 290
    // for the one from stop 6.
    QTest::newRow("駅前 again: the whole loop, B to A over 5 stops and over 1")
        << 7 << QList<int>{400, 360, 290, 290, 290, 290};
}

void GtfsTest::loopFares()
{
    QFETCH(int, row);
    QFETCH(QList<int>, fares);
    const Gtfs::MadeRoute made = Gtfs::makeRoute(feedDir() + QStringLiteral("/loop"), QStringLiteral("L1"));
    // Checked before the index below, which takes rows up to 7.
    QCOMPARE(made.stops.size(), 7);
    QCOMPARE(faresBefore(made.stops[row - 1], row), fares);
    // The first and last stop are the same place, yet they have separate tickets, and those from
    // this stop on must still be 0.
    QCOMPARE(laterTickets(made.stops[row - 1], row), QList<int>(BoardSize::FareCount - row + 1, 0));
}

// Runs the tool itself to see the notes on its error output. They do not make it fail: the exit
// code stays 0.
void GtfsTest::loopNotes()
{
    QTemporaryDir out;
    const Hy3toolRun made = runHy3tool({"gtfs", feedDir() + QStringLiteral("/loop"), "L1", "30", out.path()});
    QCOMPARE(made.exitCode, 0);
    const QStringList notes = made.err.split(u'\n', Qt::SkipEmptyParts);
    // The whole list is compared, so a further note would fail the test. B to B has two prices as
    // well but only one ride length, and for that no note is given.
    QCOMPARE(
        notes,
        QStringList({"hy3tool: note: fares by ride length: zone ZA (駅前 1, 駅前 7) to zone ZB (東町中央 2, 東町中央 "
                     "6) has the fares 290, 360, and trip L1-1 rides between them over 1, 5 stops; the shortest "
                     "rides pay the cheapest",
                     "hy3tool: note: fares by ride length: zone ZB (東町中央 2, 東町中央 6) to zone ZC (北町 3, 西町 "
                     "4, 南町 5) has the fares 210, 320, and trip L1-1 rides between them over 1, 2, 3 stops; the "
                     "shortest rides pay the cheapest",
                     "hy3tool: note: fares by ride length: zone ZB (東町中央 2, 東町中央 6) to zone ZA (駅前 1, 駅前 "
                     "7) has the fares 290, 360, and trip L1-1 rides between them over 1, 5 stops; the shortest "
                     "rides pay the cheapest"}));
}

void GtfsTest::announcementLines()
{
    // R2 is used because one of its stop names, 公園前,東口, has a comma in it, which forces quotes
    // around that line's text.
    const Gtfs::MadeRoute made = Gtfs::makeRoute(feedDir(), QStringLiteral("R2"));
    const QByteArray bytes = Gtfs::tapeCsv(made.announcements);
    const QByteArray expected =
        Cp932::fromUnicode(QStringLiteral("ご乗車ありがとうございます。このバスは、大学・森の湯線です。,0,0\r\n"
                                          "次は、図書館前です。,1,1\r\n"
                                          "\"次は、公園前,東口です。\",1,1\r\n"
                                          "次は、終点、森の湯です。,1,1\r\n"));
    // Compared as bytes first, since the encoding and the CR LF line ends are part of what is
    // checked.
    QCOMPARE(bytes, expected);
    QCOMPARE(Cp932::toUnicode(bytes), Cp932::toUnicode(expected)); // readable on failure

    // One announcement per stop after the first, each stepping the fares once: the last one
    // brings the board to the terminus.
    QCOMPARE(made.announcements.size(), made.stops.size());

    // Quotes inside a quoted field are doubled, so the text a "b", c is written as "a ""b"", c".
    const QList<Gtfs::Announcement> quotes{{QStringLiteral("a \"b\", c"), 1, 1}};
    QCOMPARE(Gtfs::tapeCsv(quotes), QByteArray("\"a \"\"b\"\", c\",1,1\r\n"));

    // Reads the written lines back with TapeCsv, so that writer and reader are held to the same
    // format.
    const TapeCsv::Result parsed = TapeCsv::parse(bytes);
    QVERIFY(parsed.ok);
    QCOMPARE(parsed.entries.size(), made.announcements.size());
    for (qsizetype i = 0; i < parsed.entries.size(); ++i) {
        QCOMPARE(parsed.entries[i].text, made.announcements[i].text);
        QCOMPARE(int(parsed.entries[i].stepFlag), made.announcements[i].stepFlag);
        QCOMPARE(int(parsed.entries[i].soundFlag), made.announcements[i].soundFlag);
    }
    const TapeCsv::Result quoted = TapeCsv::parse(Gtfs::tapeCsv(quotes));
    QVERIFY(quoted.ok);
    // value(0) gives a default entry if the list is empty, so a missing entry fails the comparison
    // instead of reading past the end.
    QCOMPARE(quoted.entries.value(0).text, quotes[0].text);
}

void GtfsTest::refusals_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("args"); // FEED and OUT stand for the feed copy and the output folder
    // 2 where the command line itself is wrong (a bad NUMBER, too few arguments), 1 where the feed
    // or a folder is.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    const QStringList route1{"FEED", "R1", "7", "OUT"};
    QByteArray longTrip;
    // One row more than longestTrip adds: 146 and T1's own 5 make 151 stops.
    for (int k = 0; k < Gtfs::MaxStops + 1 - 5; ++k)
        longTrip += QStringLiteral("T1,08:00:00,08:00:00,S%1,%2\n").arg(k % 5 + 1).arg(100 + k).toUtf8();

    QTest::newRow("missing file") << QList<Edit>{{"fare_rules.txt", "<delete>", {}}} << route1 << 1
                                  << "the feed has no fare_rules.txt";
    // The first match of the name is in the header line, so this renames the column and leaves the
    // records alone.
    QTest::newRow("missing column") << QList<Edit>{{"stop_times.txt", "stop_sequence", "seq"}} << route1 << 1
                                    << "stop_times.txt has no column stop_sequence";
    QTest::newRow("missing price column") << QList<Edit>{{"fare_attributes.txt", "price", "amount"}} << route1 << 1
                                          << "fare_attributes.txt has no column price";
    QTest::newRow("unknown route") << QList<Edit>{} << QStringList{"FEED", "R9", "7", "OUT"} << 1
                                   << "routes.txt has no route R9";
    QTest::newRow("unknown trip") << QList<Edit>{} << QStringList{"FEED", "R1", "7", "OUT", "T9"} << 1
                                  << "trips.txt has no trip T9";
    QTest::newRow("trip of another route") << QList<Edit>{} << QStringList{"FEED", "R1", "7", "OUT", "C1"} << 1
                                           << "trip C1 belongs to route R2, not to route R1";
    // Adds a route that no record in trips.txt refers to.
    QTest::newRow("route without trips") << QList<Edit>{{"routes.txt", {}, "R3,A1,3,空き線,3\n"}}
                                         << QStringList{"FEED", "R3", "7", "OUT"} << 1 << "route R3 has no trip";
    QTest::newRow("stop name CP932 cannot hold")
        << QList<Edit>{{"stops.txt", "市役所前", "市役所前\xF0\x9F\x9A\x8C"}} << route1 << 1 << "(U+1F68C)";
    QTest::newRow("route name CP932 cannot hold")
        << QList<Edit>{{"routes.txt", "駅前線", "駅前線\xE2\x9C\x88"}} << route1 << 1 << "the name of route R1";
    // 201 characters here are 603 bytes in UTF-8. The messages below say 201, so the length is
    // counted in characters.
    const QByteArray longName = QString(201, u'線').toUtf8();
    QTest::newRow("route name of 201 characters") << QList<Edit>{{"routes.txt", "駅前線", longName}} << route1 << 1
                                                  << "routes.txt, line 2: the name of route R1 is 201 characters long";
    QTest::newRow("stop name of 201 characters") << QList<Edit>{{"stops.txt", "市役所前", longName}} << route1 << 1
                                                 << "stops.txt, line 3: the name of stop S2 is 201 characters long";
    // Reading a FIFO waits for a writer and /dev/zero never ends, so if the file type were not
    // checked before reading, this row and the next would hang rather than fail.
    QTest::newRow("stops.txt is a FIFO") << QList<Edit>{{"stops.txt", "<fifo>", {}}} << route1 << 1
                                         << "stops.txt in the feed is not a regular file";
    QTest::newRow("routes.txt leads to /dev/zero") << QList<Edit>{{"routes.txt", "<link to /dev/zero>", {}}} << route1
                                                   << 1 << "routes.txt in the feed is not a regular file";
    // The quoted line break is valid CSV and the table reader accepts it, see tableReader_data. It
    // is refused here as part of a stop name.
    QTest::newRow("stop name over two lines")
        << QList<Edit>{{"stops.txt", "市役所前", "\"市役所\n前\""}} << route1 << 1 << "control character (U+000A)";
    QTest::newRow("151 stops") << QList<Edit>{{"stop_times.txt", {}, longTrip}} << route1 << 1 << "more than 150 stops";
    QTest::newRow("trip of one stop") << QList<Edit>{{"trips.txt", {}, "R1,WD,T3,駅前,0\n"},
                                                     {"stop_times.txt", {}, "T3,10:00:00,10:00:00,S1,1\n"}}
                                      << QStringList{"FEED", "R1", "7", "OUT", "T3"} << 1 << "at least 2";
    QTest::newRow("fare above 32767") << QList<Edit>{{"fare_attributes.txt", "F260,260,", "F260,32768,"}} << route1 << 1
                                      << "above 32767";
    QTest::newRow("price with a fraction") << QList<Edit>{{"fare_attributes.txt", "F210,210,", "F210,210.5,"}} << route1
                                           << 1 << "the price of fare F210 is \"210.5\"";
    QTest::newRow("negative price") << QList<Edit>{{"fare_attributes.txt", "F210,210,", "F210,-210,"}} << route1 << 1
                                    << "the price of fare F210 is \"-210\"";
    QTest::newRow("rule of an unknown fare") << QList<Edit>{{"fare_rules.txt", "F170,R1,Z1,Z1", "F999,R1,Z1,Z1"}}
                                             << route1 << 1 << "fare F999 is not in fare_attributes.txt";
    QTest::newRow("stop not in stops.txt")
        << QList<Edit>{{"stop_times.txt", ",S3,5", ",S9,5"}} << route1 << 1 << "stop S9 of trip T1 is not in stops.txt";
    // S3 gets the number that S2 already has, which leaves the order of the two stops open.
    QTest::newRow("stop_sequence twice") << QList<Edit>{{"stop_times.txt", ",S3,5", ",S3,2"}} << route1 << 1
                                         << "stop_sequence 2 twice";
    QTest::newRow("stop_sequence not a number") << QList<Edit>{{"stop_times.txt", ",S3,5", ",S3,5a"}} << route1 << 1
                                                << "stop_times.txt, line 5: stop_sequence is \"5a\"";
    QTest::newRow("quote never closed") << QList<Edit>{{"stops.txt", "\"公園前,東口\"", "\"公園前,東口"}} << route1 << 1
                                        << "stops.txt, line 9: a quoted field is never closed";
    // 0x8E can only continue a character in UTF-8, not start one, so the name fails to decode at
    // its first byte.
    QTest::newRow("file not in UTF-8") << QList<Edit>{{"stops.txt", "市役所前", "\x8E\x73\x96\xF0\x8F\x8A"}} << route1
                                       << 1 << "stops.txt, line 3: the text is not valid UTF-8";
    // Only the word FEED is replaced by the folder's path, so this names a folder "none" inside
    // the copy, which does not exist.
    QTest::newRow("feed folder missing") << QList<Edit>{} << QStringList{"FEED/none", "R1", "7", "OUT"} << 1
                                         << "does not exist";
    QTest::newRow("output folder missing")
        << QList<Edit>{} << QStringList{"FEED", "R1", "7", "OUT/none"} << 1 << "is not a folder";
    QTest::newRow("NUMBER of six digits")
        << QList<Edit>{} << QStringList{"FEED", "R1", "123456", "OUT"} << 2 << "1 to 5 digits";
    QTest::newRow("NUMBER with a letter")
        << QList<Edit>{} << QStringList{"FEED", "R1", "7a", "OUT"} << 2 << "1 to 5 digits";
    QTest::newRow("NUMBER leading out of the folder")
        << QList<Edit>{} << QStringList{"FEED", "R1", "../7", "OUT"} << 2 << "1 to 5 digits";
    QTest::newRow("NUMBER empty") << QList<Edit>{} << QStringList{"FEED", "R1", "", "OUT"} << 2 << "1 to 5 digits";
    // A feed whose one rule names a zone only the first stop has, the other stops' zones being
    // their own stop ids: every fare would be 0, and the board would show no fare at all.
    QTest::newRow("no ride has a fare rule")
        << QList<Edit>{{"stops.txt", "S2,Z1,", "S2,,"},
                       {"stops.txt", "S3,Z2,", "S3,,"},
                       {"stops.txt", "S4,Z3,", "S4,,"},
                       {"stops.txt", "S5,Z3,", "S5,,"},
                       {"fare_rules.txt", "<delete>", {}},
                       {"fare_rules.txt", {}, "fare_id,route_id,origin_id,destination_id\nF210,R1,Z1,ZX\n"}}
        << route1 << 1
        << "no ride of trip T1 has a fare rule in fare_rules.txt, so every fare would be 0. The rules for route R1 "
           "name the zones Z1, ZX; the stops whose zones differ: 市役所前 2 (no zone_id, stop S2), 中央病院 3 (no "
           "zone_id, stop S3), ルミ台団地 4 (no zone_id, stop S4), ルミ台車庫 5 (no zone_id, stop S5); nothing written";
    // The zones are untouched here, but the only rule is for R2, so R1 has none. A single ride
    // with a rule would turn this refusal into the note tested in ruleChoice_data.
    QTest::newRow("no rule for the route at all")
        << QList<Edit>{{"fare_rules.txt", "<delete>", {}}, {"fare_rules.txt", {}, "fare_id,route_id\nF150,R2\n"}}
        << route1 << 1
        << "No rule names a zone for route R1; the stops whose zones differ: 駅前 1 (zone Z1), 市役所前 2 (zone Z1)";
    QTest::newRow("arrival time not a time") << QList<Edit>{{"stop_times.txt", "T1,07:09:00,", "T1,7.09,"}} << route1
                                             << 1 << "stop_times.txt, line 5: \"7.09\" is not a time";
    // The stop before, 市役所前, is at 07:04:00, so 06:09:00 would run backwards.
    QTest::newRow("trip back in time") << QList<Edit>{{"stop_times.txt", "T1,07:09:00,07:09:00",
                                                       "T1,06:09:00,06:09:00"}}
                                       << route1 << 1
                                       << "stop_times.txt, line 5: trip T1 arrives at 中央病院 (3) at 06:09:00";
    // Every table has a size cap and a record cap: a huge file is refused before it is read, a
    // record past the cap as soon as its bytes pass it, naming the file and the line.
    constexpr qint64 GiB = 1024 * 1024 * 1024;
    QTest::newRow("stops.txt of 1 GiB") << QList<Edit>{{"stops.txt", "<zeros>", QByteArray::number(GiB)}} << route1 << 1
                                        << "/stops.txt is larger than 64 MiB (1073741824 bytes)";
    // stop_times.txt has a higher cap than stops.txt, 1 GiB against 64 MiB. GiB is a qint64
    // because 8 * GiB does not fit into 32 bits.
    QTest::newRow("stop_times.txt of 8 GiB of zeros")
        << QList<Edit>{{"stop_times.txt", "<zeros>", QByteArray::number(8 * GiB)}} << route1 << 1
        << "/stop_times.txt is larger than 1 GiB (8589934592 bytes)";
    // Small enough to pass the size cap, as the message about the record shows. Zero bytes hold no
    // line break, so the whole file is a single record.
    QTest::newRow("routes.txt of one 60 MiB record")
        << QList<Edit>{{"routes.txt", "<zeros>", QByteArray::number(60 * 1024 * 1024)}} << route1 << 1
        << "routes.txt, line 1: the record is longer than 64 KiB";
    QByteArray longRecord = "S9,,\"" + QByteArray(GtfsTable::MaxRecordBytes, 'x') + "\",35.0,139.0\n";
    QTest::newRow("stop record over 64 KiB") << QList<Edit>{{"stops.txt", {}, longRecord}} << route1 << 1
                                             << "stops.txt, line 11: the record is longer than 64 KiB";
    QTest::newRow("too few arguments") << QList<Edit>{} << QStringList{"FEED", "R1", "7"} << 2 << "gtfs takes";
}

void GtfsTest::refusals()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    QTemporaryDir feed;
    QTemporaryDir out;
    QVERIFY(copyFeed(feed.path(), edits));
    // The route's files from before must survive a refusal whole.
    QVERIFY(writeFile(out.filePath("7.hy3"), "old fares"));
    QVERIFY(writeFile(out.filePath("7tp.csv"), "old announcements"));
    // The rows are built before the temporary folders exist, so their paths are filled in here.
    for (QString& arg : args)
        arg.replace(QStringLiteral("FEED"), feed.path()).replace(QStringLiteral("OUT"), out.path());

    const Hy3toolRun run = runHy3tool(QStringList{"gtfs"} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // Hidden files are listed as well, so a temporary file left behind would show up even if its
    // name began with a dot.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7tp.csv"}));
    QCOMPARE(readAll(out.filePath("7.hy3")), QByteArray("old fares"));
    QCOMPARE(readAll(out.filePath("7tp.csv")), QByteArray("old announcements"));
}

void GtfsTest::writesNothingOverSpecialFiles()
{
    // The announcement file's place is taken by a FIFO: neither file is written, the FIFO stays.
    QTemporaryDir out;
    QVERIFY(writeFile(out.filePath("7.hy3"), "old fares"));
    QVERIFY(HostileFiles::makeFifo(out.filePath("7tp.csv")));
    Hy3toolRun run = runHy3tool({"gtfs", feedDir(), "R1", "7", out.path()});
    // The fare file could have been written, but the route's files belong together: one that
    // cannot be replaced keeps the other from being written too.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(out.filePath("7tp.csv") + QStringLiteral(": is not a regular file")),
             qPrintable(run.err));
    QCOMPARE(readAll(out.filePath("7.hy3")), QByteArray("old fares"));
    QCOMPARE(int(HostileFiles::typeOf(out.filePath("7tp.csv"))), int(S_IFIFO));

    // A device node made here, in place of the fare file.
    QVERIFY(QFile::remove(out.filePath("7tp.csv")) && QFile::remove(out.filePath("7.hy3")));
    // QSKIP ends the test at this point, so without the right to make device nodes only the FIFO
    // part above has been checked.
    if (!HostileFiles::makeDeviceNode(out.filePath("7.hy3")))
        QSKIP("a device node can be made by root only");
    run = runHy3tool({"gtfs", feedDir(), "R1", "7", out.path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(int(HostileFiles::typeOf(out.filePath("7.hy3"))), int(S_IFCHR));
    // The announcement file's name was free this time, and still nothing may appear there.
    QVERIFY(!QFileInfo::exists(out.filePath("7tp.csv")));
}

void GtfsTest::writesBothFilesThatLoadOnTheBoard()
{
    QTemporaryDir out;
    // An old fare file in place shows that a successful run replaces it; the other two files are
    // made new.
    QVERIFY(writeFile(out.filePath("7.hy3"), "old fares"));
    const Hy3toolRun run = runHy3tool({"gtfs", feedDir(), "R1", "007", out.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // The board reads 007 as route 7, so the files are named after 7.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7dia.csv", "7tp.csv"}));
    QVERIFY(QString::fromUtf8(run.out).contains(QStringLiteral("trip T1, 5 stops")));

    // The route set's own load: open, count, records into the fare table.
    QFile file(out.filePath("7.hy3"));
    // The order of the three calls matters: they share the open file, and the count read in
    // between tells LoadRecords how many records to load.
    DataIo::OpenFareFile(file);
    const qint16 count = FareFile::readCount(file, QStringLiteral("7.hy3"));
    QCOMPARE(count, 5);
    DataIo::LoadRecords(file, count, QStringLiteral("7.hy3"));
    QCOMPARE(DataIo::FareData(5).Chimei, QStringLiteral("ルミ台車庫"));
    QCOMPARE(DataIo::FareData(5).SeiriNum, 5);
    QCOMPARE(faresBefore(DataIo::FareData(5), 5), QList<int>({260, 260, 210, 170}));
    // The record after the last stop must have no name, so the loaded route ends at 5.
    QCOMPARE(DataIo::FareData(6).Chimei, QString());

    const QByteArray tape = readAll(out.filePath("7tp.csv"));
    QVERIFY(tape.endsWith("\r\n"));
    // As many line feeds as CR LF pairs means that no bare line feed is in the file. Five lines
    // are one for each of R1's stops: the greeting and four next stops.
    QCOMPARE(tape.count('\n'), 5);
    QCOMPARE(tape.count("\r\n"), 5);

    // The timetable in the announcement file's encoding and line ends, read back by the board's parser.
    const QByteArray dia = readAll(out.filePath("7dia.csv"));
    QCOMPARE(dia, Cp932::fromUnicode(QStringLiteral("1,駅前,07:00:00,07:00:00\r\n"
                                                    "2,市役所前,07:04:00,07:04:00\r\n"
                                                    "3,中央病院,07:09:00,07:09:00\r\n"
                                                    "4,ルミ台団地,07:15:00,07:15:00\r\n"
                                                    "5,ルミ台車庫,07:20:00,07:20:00\r\n")));
    const DiaCsv::Result read = DiaCsv::parse(dia);
    QVERIFY(!read.error);
    QCOMPARE(read.stops.size(), 5);
}

// The edits put other times into trip T1 of the feed, whose own times run from 07:00:00 to
// 07:20:00.
void GtfsTest::timetable_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("times"); // arrival-departure per stop of T1; empty: no timetable
    QTest::addColumn<QString>("note");
    QTest::newRow("times as the feed writes them")
        << QList<Edit>{}
        << QStringList{"07:00:00-07:00:00", "07:04:00-07:04:00", "07:09:00-07:09:00", "07:15:00-07:15:00",
                       "07:20:00-07:20:00"}
        << "";
    // Hours go on past 24 within one service day, so 24:02:00 is later than 23:59:00 and must not
    // be turned into 00:02:00.
    QTest::newRow("past midnight, one-digit hour, a wait at a stop")
        << QList<Edit>{{"stop_times.txt", "T1,07:00:00,07:00:00", "T1,23:58:00,23:59:00"},
                       {"stop_times.txt", "T1,07:04:00,07:04:00", "T1,24:02:00,24:02:30"},
                       {"stop_times.txt", "T1,07:15:00,07:15:00", "T1,25:15:00,25:15:00"},
                       {"stop_times.txt", "T1,07:09:00,07:09:00", "T1,24:09:00,24:09:00"},
                       {"stop_times.txt", "T1,07:20:00,07:20:00", "T1,25:20:00,25:20:00"}}
        << QStringList{"23:58:00-23:59:00", "24:02:00-24:02:30", "24:09:00-24:09:00", "25:15:00-25:15:00",
                       "25:20:00-25:20:00"}
        << "";
    // Stops 2 and 3 lie between 07:00:00 and 07:15:00. The 15 minutes are split into 3 equal
    // parts, which gives 07:05:00 and 07:10:00. Stop 4 has only a departure, which then serves as
    // its arrival too.
    QTest::newRow("untimed stops timed evenly, one time for both")
        << QList<Edit>{{"stop_times.txt", "T1,07:04:00,07:04:00", "T1,,"},
                       {"stop_times.txt", "T1,07:09:00,07:09:00", "T1,,"},
                       {"stop_times.txt", "T1,07:15:00,07:15:00", "T1,,07:15:00"}}
        << QStringList{"07:00:00-07:00:00", "07:05:00-07:05:00", "07:10:00-07:10:00", "07:15:00-07:15:00",
                       "07:20:00-07:20:00"}
        << "";
    // The untimed stops are filled in from timed ones on both sides, so without a time at an end
    // of the trip there is no timetable. It is a note and not an error.
    QTest::newRow("no time at the last stop")
        << QList<Edit>{{"stop_times.txt", "T1,07:20:00,07:20:00", "T1,,"}} << QStringList{}
        << "trip T1 has no time at its first or last stop in stop_times.txt; no timetable written";
}

void GtfsTest::timetableOfAnEarlierTripRemoved()
{
    // A trip without times leaves no timetable of an earlier trip beside its files.
    QTemporaryDir feed;
    QTemporaryDir out;
    QVERIFY(copyFeed(feed.path(), {{"stop_times.txt", "T1,07:20:00,07:20:00", "T1,,"}}));
    // Stands for the file a previous run left. Kept, it would give the times of another trip to
    // the new fares.
    QVERIFY(writeFile(out.filePath("7dia.csv"), "1,a,07:00:00,07:00:00\r\n"));
    const Hy3toolRun run = runHy3tool({"gtfs", feed.path(), "R1", "7", out.path()});
    // The missing timetable does not fail the run: the other two files are written and the removal
    // is only reported.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("7dia.csv of an earlier trip was removed"), qPrintable(run.err));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7tp.csv"}));
}

void GtfsTest::timetable()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, times);
    QFETCH(QString, note);
    QTemporaryDir dir;
    QVERIFY(copyFeed(dir.path(), edits));
    const Gtfs::MadeRoute made = Gtfs::makeRoute(dir.path(), QStringLiteral("R1"));
    QStringList got;
    // `got` grows by one at the end of each pass, so got.size() is the index of the stop that
    // belongs to this timetable entry.
    for (const DiaCsv::Stop& stop : made.timetable) {
        QCOMPARE(stop.name, made.stops[got.size()].Chimei);
        QCOMPARE(stop.ticket, made.stops[got.size()].SeiriNum);
        got.append(DiaCsv::timeText(stop.arrival) + u'-' + DiaCsv::timeText(stop.departure));
    }
    QCOMPARE(got, times);
    if (note.isEmpty())
        QVERIFY2(made.notes.isEmpty(), qPrintable(made.notes.join(u'\n')));
    else
        QVERIFY2(made.notes.contains(note), qPrintable(made.notes.join(u'\n')));
}

// The two rows meet the limit at different moments. About 1.5 KiB fits into the buffer, so the
// error can come up only when the buffer is flushed; 20 KiB overflows it, so a write fails while
// records are still being added.
void GtfsTest::fullDiskKeepsBothFiles_data()
{
    QTest::addColumn<int>("extraStops"); // added to R1's trip T1 of 5 stops
    QTest::addColumn<qint64>("limit");
    // A stop record is about 310 bytes; QFileDevice's buffer holds 16 KiB.
    QTest::newRow("5 stops (1.5 KiB) past 1 KiB") << 0 << qint64(1024);
    QTest::newRow("65 stops (20 KiB, more than a buffer) past 16 KiB") << 60 << qint64(16384);
}

void GtfsTest::fullDiskKeepsBothFiles()
{
    QFETCH(int, extraStops);
    QFETCH(qint64, limit);
    QByteArray more;
    // The same kind of rows as in longestTrip. With no extra stops `more` stays empty and the edit
    // changes nothing.
    for (int k = 0; k < extraStops; ++k)
        more += QStringLiteral("T1,08:00:00,08:00:00,S%1,%2\n").arg(k % 5 + 1).arg(100 + k).toUtf8();
    QTemporaryDir feed;
    QTemporaryDir out;
    QVERIFY(copyFeed(feed.path(), {{"stop_times.txt", {}, more}}));
    QVERIFY(writeFile(out.filePath("7.hy3"), "old fares"));
    QVERIFY(writeFile(out.filePath("7tp.csv"), "old announcements"));

    // The limit caps the size of a file the tool may write, which stands in for a full disk; "File
    // too large" is the system's text for that error.
    const Hy3toolRun run = runHy3tool({"gtfs", feed.path(), "R1", "7", out.path()}, limit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("cannot write %1: File too large (nothing written)")
                                  .arg(QDir(out.path()).filePath("7.hy3"))),
             qPrintable(run.err));
    // The tool must not claim success on its normal output before the write has really gone
    // through.
    QVERIFY(!QString::fromUtf8(run.out).contains(QStringLiteral("written")));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"7.hy3", "7tp.csv"}));
    QCOMPARE(readAll(out.filePath("7.hy3")), QByteArray("old fares"));
    QCOMPARE(readAll(out.filePath("7tp.csv")), QByteArray("old announcements"));
}

void GtfsTest::routeNumber_data()
{
    QTest::addColumn<QString>("number");
    // The name the route's files get, or empty if the number is refused.
    QTest::addColumn<QString>("stem");
    QTest::newRow("one digit") << "7"
                               << "7";
    QTest::newRow("five digits") << "99999"
                                 << "99999";
    QTest::newRow("leading zeros dropped") << "00012"
                                           << "12";
    // Dropping the leading zeros has to leave one digit, or the number would look refused.
    QTest::newRow("all zeros") << "00000"
                               << "0";
    // The digits are counted before the zeros are dropped: this is refused although its value is
    // 1.
    QTest::newRow("six digits") << "000001"
                                << "";
    QTest::newRow("sign") << "+7"
                          << "";
    QTest::newRow("space") << " 7"
                           << "";
    // A pattern ending in $ would let this through, since $ also matches before a final line
    // break.
    QTest::newRow("line break after") << "7\n"
                                      << "";
    // Unicode counts this character as a digit too, so the check must take only the ASCII digits 0
    // to 9.
    QTest::newRow("full-width digit") << "７"
                                      << "";
    QTest::newRow("path") << "7/.."
                          << "";
}

void GtfsTest::routeNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, stem);
    QCOMPARE(GtfsCommand::routeNumber(number), stem);
}

// --list prints a table with tabs between the columns and a header line: all routes without a
// further argument, one route's trips with a route_id.
void GtfsTest::listsRoutes()
{
    const Hy3toolRun run = runHy3tool({"gtfs", feedDir(), "--list"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("route_id\troute_short_name\troute_long_name\ttrips\tfirst_trip\tstops\n"
                            "R1\t7\t駅前線\t2\tT1\t5\n"
                            "R2\t101\t大学・森の湯線\t1\tC1\t4\n"));

    // One route's trips with their first departure, the trip's first stop by stop_sequence.
    const Hy3toolRun trips = runHy3tool({"gtfs", feedDir(), "--list", "R1"});
    QCOMPARE(trips.exitCode, 0);
    QCOMPARE(QString::fromUtf8(trips.out),
             QStringLiteral("trip_id\ttrip_headsign\tdirection_id\tstops\tfirst_departure\n"
                            "T1\tルミ台車庫\t0\t5\t07:00:00\n"
                            "T2\t駅前\t1\t5\t09:00:00\n"));
    const Hy3toolRun unknown = runHy3tool({"gtfs", feedDir(), "--list", "R9"});
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY2(unknown.err.contains(QStringLiteral("routes.txt has no route R9")), qPrintable(unknown.err));

    const Hy3toolRun missing = runHy3tool({"gtfs", feedDir() + QStringLiteral("/none"), "--list"});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("does not exist")), qPrintable(missing.err));
}

// Ties the sample files to the converter: a change to the feed, to the fares or to one of the
// three formats makes them differ, and the samples then have to be made again.
void GtfsTest::sampleRouteMatchesFeed()
{
    // samples/7.hy3 and samples/7tp.csv are route R1 of the hand-made feed.
    const QString samples = qEnvironmentVariable("LUMI_SAMPLES");
    const Gtfs::MadeRoute made = Gtfs::makeRoute(feedDir(), QStringLiteral("R1"));
    QCOMPARE(readAll(samples + QStringLiteral("/7.hy3")), FareFile::encode(made.stops));
    QCOMPARE(readAll(samples + QStringLiteral("/7tp.csv")), Gtfs::tapeCsv(made.announcements));
    QCOMPARE(readAll(samples + QStringLiteral("/7dia.csv")), DiaCsv::encode(made.timetable));
}

void GtfsTest::tableReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records"); // "x|y" of each record, by the columns named x and y

    QTest::newRow("plain") << QByteArray("x,y\n1,2\n3,4\n") << QStringList{"1|2", "3|4"};
    // The records are always read back as x|y, so a reader that went by position instead of by
    // name would give 2|9 here.
    QTest::newRow("columns found by name") << QByteArray("y,z,x\n2,9,1\n") << QStringList{"1|2"};
    // If the byte order mark stayed on the first header name, column x would not be found.
    QTest::newRow("byte order mark and CR LF") << QByteArray("\xEF\xBB\xBFx,y\r\n1,2\r\n") << QStringList{"1|2"};
    QTest::newRow("header names with spaces") << QByteArray("x , y\n1,2\n") << QStringList{"1|2"};
    // A line break inside quotes is kept as it was written, here CR LF, and does not end the
    // record.
    QTest::newRow("quoted comma, quote and line break")
        << QByteArray("x,y\n\"a,b\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",3\n")
        << QStringList{"a,b|say \"hi\"", "two\r\nlines|3"};
    QTest::newRow("empty quoted field") << QByteArray("x,y\n\"\",2\n") << QStringList{"|2"};
    // Fields missing at the end of a record read as empty, just like the field after a trailing
    // comma in the next row.
    QTest::newRow("short record") << QByteArray("x,y\n1\n") << QStringList{"1|"};
    QTest::newRow("trailing empty field") << QByteArray("x,y\n1,\n") << QStringList{"1|"};
    // A line holding only CR LF counts as blank too, and the last record is read without a line
    // break after it.
    QTest::newRow("blank lines skipped") << QByteArray("x,y\n\n1,2\r\n\r\n3,4") << QStringList{"1|2", "3|4"};
    QTest::newRow("no final line break") << QByteArray("x,y\n1,2") << QStringList{"1|2"};
    QTest::newRow("header only") << QByteArray("x,y\n") << QStringList{};
    QTest::newRow("Japanese text") << QByteArray("x,y\n駅前,市役所前\n") << QStringList{"駅前|市役所前"};
}

void GtfsTest::tableReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);

    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("t.txt"), bytes));
    GtfsTable table(dir.path(), QStringLiteral("t.txt"));
    const int x = table.requireColumn(QStringLiteral("x"));
    const int y = table.requireColumn(QStringLiteral("y"));
    // column() answers -1 for a name that is not there, which suits optional columns;
    // requireColumn() is for those the caller cannot do without.
    QCOMPARE(table.column(QStringLiteral("absent")), -1);
    QStringList seen;
    // next() moves on to the following record and returns false after the last, so field() is
    // asked only after it has returned true.
    while (table.next())
        seen.append(table.field(x) + u'|' + table.field(y));
    QCOMPARE(seen, records);
}

void GtfsTest::tableRecordCap_data()
{
    QTest::addColumn<QByteArray>("record"); // the second record, after the header "x,y"
    QTest::addColumn<bool>("refused");

    constexpr qint64 Cap = GtfsTable::MaxRecordBytes;
    // The bytes of the record count, its line break aside; a quoted field over many lines is one
    // record, counted from its first line.
    QTest::newRow("at the cap") << QByteArray(Cap - 2, 'a') + ",b\n" << false;
    QTest::newRow("one byte over") << QByteArray(Cap - 1, 'a') + ",b\n" << true;
    // Neither byte of the CR LF is counted, or this record would be over the cap by one.
    QTest::newRow("at the cap with CR LF") << QByteArray(Cap - 2, 'a') + ",b\r\n" << false;
    QTest::newRow("quoted field over many lines") << "\"" + QByteArray(Cap, '\n') + "\",b\n" << true;
    // Four times the cap in all, but the count starts again with each record.
    QTest::newRow("many short records") << QByteArray("a,b\n").repeated(Cap) << false;
    // The skipped lines must not add up to the record that follows them.
    QTest::newRow("many blank lines") << QByteArray(Cap * 2, '\n') + "a,b\n" << false;
}

void GtfsTest::tableRecordCap()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("t.txt"), "x,y\n" + record + "c,d\n"));
    GtfsTable table(dir.path(), QStringLiteral("t.txt"));
    const int y = table.requireColumn(QStringLiteral("y"));
    QString last;
    try {
        while (table.next())
            last = table.field(y);
        // Reaching this point means no error was thrown, which is right only for a record within
        // the cap. For a refused one the expected end is in the catch block.
        QVERIFY2(!refused, "the long record was read");
        QCOMPARE(last, QStringLiteral("d"));
    } catch (const Gtfs::Error& e) {
        QVERIFY2(refused, qPrintable(e.message));
        QVERIFY2(e.message.startsWith(QStringLiteral("t.txt, line 2: the record is longer than 64 KiB")),
                 qPrintable(e.message));
    }
}

void GtfsTest::tableReaderAcrossReadChunks()
{
    // Far more than one read of the file, with records of odd lengths, so that quotes, doubled
    // quotes and CR LF pairs fall on the edge between two reads somewhere.
    QByteArray bytes = "x,y\r\n";
    constexpr int Records = 20000;
    // 11 bytes and the digits of the number, so lengths run from 12 to 16 and the file comes to
    // about 309,000 bytes.
    for (int i = 0; i < Records; ++i)
        bytes += QByteArray::number(i) + ",\"a\"\"b,c\"\r\n";
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("t.txt"), bytes));
    GtfsTable table(dir.path(), QStringLiteral("t.txt"));
    const int x = table.requireColumn(QStringLiteral("x"));
    const int y = table.requireColumn(QStringLiteral("y"));
    int count = 0;
    while (table.next()) {
        if (table.field(x) != QString::number(count) || table.field(y) != QStringLiteral("a\"b,c") ||
            table.line() != count + 2)
            QFAIL(qPrintable(
                QStringLiteral("record %1 on line %2 reads %3|%4")
                    .arg(QString::number(count), QString::number(table.line()), table.field(x), table.field(y))));
        ++count;
    }
    // Catches a reader that stops too early, which the checks inside the loop would not notice.
    QCOMPARE(count, Records);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(GtfsTest)
#include "tst_gtfs.moc"

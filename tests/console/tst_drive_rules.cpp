/*
 * Checks the stop a DriveRules::Drive puts on the board at a given wall-clock moment, how long it
 * stays there, and which speed texts parse. Each board row gives a trip, a speed, the start and
 * the present moment; board() builds a Drive from the first three and asks it about the fourth.
 * The two answers are then tested against each other by moving on by the wait.
 */
#include <QTest>

#include "console/DriveRules.h"

using DriveRules::Times;

namespace {

// Seconds from the start of the trip's day. Hours above 23 are kept, so at(25, 10) is 90600 and a
// trip past midnight still rises.
int at(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

// A morning trip of four stops, with a wait at the second.
const QList<Times> morning{
    {at(7, 0), at(7, 0)}, {at(7, 4), at(7, 4, 30)}, {at(7, 9), at(7, 9)}, {at(7, 15), at(7, 15)}};
// A night trip that runs past midnight: 23:59 from the first stop, 25:10 at the last.
const QList<Times> night{{at(23, 58), at(23, 59)}, {at(24, 2), at(24, 3)}, {at(25, 10), at(25, 10)}};

// The text needs its milliseconds: without them the format does not match and the time is invalid.
QDateTime wall(int day, const QString& time)
{
    return QDateTime(QDate(2027, 1, day), QTime::fromString(time, QStringLiteral("HH:mm:ss.zzz")));
}

} // namespace

class DriveRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void board_data();
    void board();
    void speed_data();
    void speed();
};

void DriveRulesTest::board_data()
{
    QTest::addColumn<QList<Times>>("trip");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QDateTime>("started");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("stop");       // shown, from 0
    QTest::addColumn<qint64>("untilMs"); // until it leaves that stop; -1 at the last stop

    const QDateTime morningStart = wall(1, "12:00:00.000");
    QTest::newRow("real time, before the first departure: waits at the first stop")
        << morning << 1 << wall(1, "06:30:00.000") << wall(1, "06:30:00.000") << 0 << qint64(30 * 60 * 1000);
    // A stop is left at its departure second itself: at 07:00:00 the board is already on stop 1,
    // which it leaves at 07:04:30, 270000 ms later.
    QTest::newRow("real time, at the first departure: leaves now")
        << morning << 1 << wall(1, "07:00:00.000") << wall(1, "07:00:00.000") << 1 << qint64(4 * 60 * 1000 + 30000);
    QTest::newRow("real time, joins mid-trip between two stops")
        << morning << 1 << wall(1, "07:06:00.000") << wall(1, "07:06:00.000") << 2 << qint64(3 * 60 * 1000);
    QTest::newRow("real time, joins while the bus waits at a stop")
        << morning << 1 << wall(1, "07:04:10.000") << wall(1, "07:04:10.000") << 1 << qint64(20000);
    QTest::newRow("real time, a departure due within the second rounds up")
        << morning << 1 << wall(1, "07:04:29.999") << wall(1, "07:04:29.999") << 1 << qint64(1);
    QTest::newRow("real time, after the last departure: stays at the last stop")
        << morning << 1 << wall(1, "07:10:00.000") << wall(1, "07:10:00.000") << 3 << qint64(-1);
    QTest::newRow("real time, long after the trip: the last stop")
        << morning << 1 << wall(1, "13:00:00.000") << wall(1, "13:00:00.000") << 3 << qint64(-1);
    QTest::newRow("night trip before midnight: first departure at 23:59")
        << night << 1 << wall(1, "23:50:00.000") << wall(1, "23:50:00.000") << 0 << qint64(9 * 60 * 1000);
    // The board shows the next stop as soon as one is left: 24:01 is before the 24:02 arrival, yet
    // stop 1 is up.
    QTest::newRow("night trip at 0:01 is 24:01 of its day")
        << night << 1 << wall(2, "00:01:00.000") << wall(2, "00:01:00.000") << 1 << qint64(2 * 60 * 1000);
    QTest::newRow("night trip at 1:00 is between 24:03 and 25:10")
        << night << 1 << wall(2, "01:00:00.000") << wall(2, "01:00:00.000") << 2 << qint64(-1);
    QTest::newRow("night trip at noon waits for 23:59")
        << night << 1 << wall(2, "12:00:00.000") << wall(2, "12:00:00.000") << 0 << qint64((11 * 60 + 59) * 60 * 1000);
    // At speeds above 1 the first departure comes 3 s after `started`: 1 s in, 2000 ms remain.
    QTest::newRow("SPEED 60, during the lead-in: the first stop")
        << morning << 60 << morningStart << wall(1, "12:00:01.000") << 0 << qint64(2000);
    QTest::newRow("SPEED 60, 4 s after the lead-in: the second stop, 30 s of trip to go")
        << morning << 60 << morningStart << wall(1, "12:00:07.000") << 1 << qint64(500);
    // 3.8 s after the start, less the 3 s lead-in, 0.8 s at 600 is 480 s of trip, or 07:08; the 60
    // s to 07:09 last 100 ms.
    QTest::newRow("SPEED 600, time of day does not matter")
        << morning << 600 << wall(1, "23:59:59.000") << wall(2, "00:00:02.800") << 2 << qint64(100);
    // 117 s at speed 2 is 234 s past 23:59, or 24:02:54; the 6 s left to 24:03 take 3000 ms.
    QTest::newRow("SPEED 2, past midnight in the trip")
        << night << 2 << morningStart << wall(1, "12:02:00.000") << 1 << qint64(3000);
    QTest::newRow("SPEED 600, long after: the last stop")
        << morning << 600 << morningStart << wall(1, "12:10:00.000") << 3 << qint64(-1);
}

void DriveRulesTest::board()
{
    QFETCH(QList<Times>, trip);
    QFETCH(int, speed);
    QFETCH(QDateTime, started);
    QFETCH(QDateTime, now);
    QFETCH(int, stop);
    QFETCH(qint64, untilMs);

    const DriveRules::Drive drive(trip, speed, started);
    QCOMPARE(drive.stopAt(now), stop);
    // No departure comes back as an empty optional, -1 in the table.
    QCOMPARE(drive.msUntilDeparture(stop, now).value_or(-1), untilMs);
    // Once that wait has passed, the board is at the next stop.
    if (untilMs >= 0)
        QCOMPARE(drive.stopAt(now.addMSecs(untilMs)), stop + 1);
}

void DriveRulesTest::speed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed"); // 0: refused
    QTest::newRow("real time") << "1" << 1;
    QTest::newRow("slowest fast") << "2" << 2;
    QTest::newRow("fastest") << "600" << 600;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("above 600") << "601" << 0;
    QTest::newRow("negative") << "-2" << 0;
    QTest::newRow("fraction") << "2.5" << 0;
    QTest::newRow("word") << "fast" << 0;
    QTest::newRow("sign") << "+5" << 0;
    QTest::newRow("empty") << "" << 0;
}

void DriveRulesTest::speed()
{
    QFETCH(QString, text);
    QFETCH(int, speed);
    // An empty result, for a refused text, reads as 0.
    QCOMPARE(DriveRules::parseSpeed(text).value_or(0), speed);
}

QTEST_GUILESS_MAIN(DriveRulesTest)
#include "tst_drive_rules.moc"

/*
 * Checks that an installed clock sets the date and time read through Clock, that a hook takes the
 * place of a UserWait wait, and that real waits keep the event loop running.
 */
#include <QTest>

#include <QElapsedTimer>
#include <QTimer>

#include "clock/Clock.h"
#include "clock/UserWait.h"
#include "support/FixedClock.h"

class ClockTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedClock();
    void waitHookReplacesTheWait();
    void waitKeepsTimersRunning();
};

void ClockTest::fixedClock()
{
    FixedClock fixed(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 42)));
    Clock::install(&fixed);
    QCOMPARE(Clock::today(), QDate(2026, 12, 20));
    QCOMPARE(Clock::timeOfDay(), QTime(9, 5, 42));
    // Uninstalls before the local `fixed` is destroyed; today() must still give a valid date.
    Clock::install(nullptr);
    QVERIFY(Clock::today().isValid());
}

void ClockTest::waitHookReplacesTheWait()
{
    QList<int> waits;
    UserWait::setWaitHook([&](int ms) { waits << ms; });
    QElapsedTimer t;
    t.start();
    UserWait::waitFor(3000);
    // A wait of 0 must not reach the hook: `waits` holds 3000 alone.
    UserWait::waitFor(0);
    UserWait::setWaitHook(nullptr);
    QCOMPARE(waits, QList<int>{3000});
    QVERIFY(t.elapsed() < 2000);
}

void ClockTest::waitKeepsTimersRunning()
{
    bool fired = false;
    QTimer::singleShot(5, this, [&] { fired = true; });
    UserWait::waitFor(60);
    QVERIFY(fired);

    bool flag = false;
    QTimer::singleShot(5, this, [&] { flag = true; });
    UserWait::waitUntil([&] { return flag; });
    QVERIFY(flag);
}

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"

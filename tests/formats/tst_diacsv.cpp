/*
 * Checks DiaCsv::parse and DiaCsv::encode on short timetables, one stop to a line with ticket,
 * name, arrival and departure. The rows are written as Unicode text and turned into code page 932
 * bytes first, since that is what parse takes. Accepted texts are compared stop by stop as joined
 * strings; refused ones by line number, part of the reason and an empty stop list. The last test
 * fixes the bytes encode writes and then parses them again.
 */
#include <QTest>

#include "formats/DiaCsv.h"
#include "text/Cp932.h"

class DiaCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void writesWhatItReads();
};

void DiaCsvTest::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("stops"); // ticket|name|arrival seconds|departure seconds

    // Times become seconds since midnight: 07:00:30 is 7 * 3600 + 30 = 25230.
    QTest::newRow("CR LF, two stops") << "1,駅前,07:00:00,07:00:30\r\n2,市役所前,07:04:00,07:04:00\r\n"
                                      << QStringList{"1|駅前|25200|25230", "2|市役所前|25440|25440"};
    QTest::newRow("bare LF, no end on the last line, one-digit hour")
        << "1,駅前,7:00:00,7:00:00\n2,市役所前,7:04:00,7:04:00"
        << QStringList{"1|駅前|25200|25200", "2|市役所前|25440|25440"};
    // Hours go on counting after midnight, so 25:10:00 is 90600 and stays later than the stop
    // before it.
    QTest::newRow("past midnight") << "1,駅前,23:59:00,23:59:00\r\n2,車庫,25:10:00,25:10:00\r\n"
                                   << QStringList{"1|駅前|86340|86340", "2|車庫|90600|90600"};
    // A doubled quote inside a quoted field stands for one quote, and the comma there does not
    // split the field. Tickets may leave numbers out: 3 follows 1.
    QTest::newRow("quoted name with a comma and a quote")
        << "1,\"公園前,\"\"東口\"\"\",08:00:00,08:00:00\r\n3,森の湯,08:05:00,08:06:00\r\n"
        << QStringList{"1|公園前,\"東口\"|28800|28800", "3|森の湯|29100|29160"};
}

void DiaCsvTest::reads()
{
    QFETCH(QString, text);
    QFETCH(QStringList, stops);
    const DiaCsv::Result result = DiaCsv::parse(Cp932::fromUnicode(text));
    // The reason is read only if there is an error, because a result without one has nothing to
    // point to.
    QVERIFY2(!result.error, qPrintable(result.error ? result.error->reason : QString()));
    QStringList got;
    for (const DiaCsv::Stop& s : result.stops)
        got.append(QStringLiteral("%1|%2|%3|%4").arg(s.ticket).arg(s.name).arg(s.arrival).arg(s.departure));
    QCOMPARE(got, stops);
}

void DiaCsvTest::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QString first = QStringLiteral("1,駅前,07:00:00,07:00:00\r\n");
    QTest::newRow("three fields") << first + "2,市役所前,07:04:00\r\n" << 2 << "four fields";
    QTest::newRow("five fields") << first + "2,市役所前,07:04:00,07:04:00,1\r\n" << 2 << "four fields";
    QTest::newRow("quote never closed") << "1,\"駅前,07:00:00,07:00:00\r\n" + first << 1 << "four fields";
    QTest::newRow("ticket 0") << first + "0,市役所前,07:04:00,07:04:00\r\n" << 2 << "ticket number \"0\"";
    QTest::newRow("ticket 151") << first + "151,市役所前,07:04:00,07:04:00\r\n" << 2 << "from 1 to 150";
    QTest::newRow("minutes 60") << first + "2,市役所前,07:60:00,07:60:00\r\n" << 2 << "the arrival \"07:60:00\"";
    QTest::newRow("no seconds") << first + "2,市役所前,07:04:00,07:05\r\n" << 2 << "the departure \"07:05\"";
    QTest::newRow("48 hours") << first + "2,市役所前,48:00:00,48:00:00\r\n" << 2 << "up to 47:59:59";
    QTest::newRow("departure before arrival") << first + "2,市役所前,07:04:00,07:03:00\r\n"
                                              << 2 << "the departure 07:03:00 is before the arrival 07:04:00";
    // Only the rule between stops is broken here: 06:59 is before the first stop's departure at
    // 07:00, while the stop's own two times are in order.
    QTest::newRow("arrival before the stop before") << first + "2,市役所前,06:59:00,07:04:00\r\n"
                                                    << 2 << "before the departure 07:00:00 from the stop before";
    QTest::newRow("one stop") << first << 0 << "at least 2 stops";
    QTest::newRow("empty") << QString() << 0 << "at least 2 stops";
    QTest::newRow("blank line in the middle") << first + "\r\n" + first << 2 << "four fields";
}

void DiaCsvTest::refuses()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const DiaCsv::Result result = DiaCsv::parse(Cp932::fromUnicode(text));
    QVERIFY(result.error);
    QCOMPARE(result.error->line, line);
    QVERIFY2(result.error->reason.contains(reason), qPrintable(result.error->reason));
    // One bad line drops the good ones before it too, so a caller never gets half a timetable.
    QVERIFY(result.stops.isEmpty());
}

void DiaCsvTest::writesWhatItReads()
{
    // 86400 must come out as 24:00:00 and not as 00:00:00. Only the name with a comma gets quotes.
    const QList<DiaCsv::Stop> stops{{1, QStringLiteral("駅前"), 86340, 86400},
                                    {2, QStringLiteral("公園前,東口"), 90600, 90600}};
    const QByteArray bytes = DiaCsv::encode(stops);
    QCOMPARE(bytes,
             Cp932::fromUnicode(QStringLiteral("1,駅前,23:59:00,24:00:00\r\n2,\"公園前,東口\",25:10:00,25:10:00\r\n")));
    const DiaCsv::Result back = DiaCsv::parse(bytes);
    QVERIFY(!back.error);
    QCOMPARE(back.stops.size(), 2);
    QCOMPARE(back.stops[1].name, stops[1].name);
    QCOMPARE(back.stops[1].arrival, 90600);
}

QTEST_GUILESS_MAIN(DiaCsvTest)
#include "tst_diacsv.moc"

#include <QTest>

#include <QElapsedTimer>
#include <QTimer>

#include "support/FixedClock.h"
#include "text/ByteText.h"
#include "text/Clock.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"
#include "text/UserWait.h"

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void unmappableBecomesQuestionMark();
    void invalidBytesBecomeQuestionMark();
    void invalidBytesKeepWhatFollows_data();
    void invalidBytesKeepWhatFollows();
    void lookAlikesAreNotStorable_data();
    void lookAlikesAreNotStorable();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void errorDescriptions();
    void fixedClock();
    void waitHookReplacesTheWait();
    void waitKeepsTimersRunning();
};

void TextTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("kanji 東京駅") << QStringLiteral("東京駅") << QByteArray("\x93\x8C\x8B\x9E\x89\x77");
    QTest::newRow("wave dash is U+FF5E") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("full-width minus is U+FF0D") << QStringLiteral("\uFF0D") << QByteArray("\x81\x7C");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << QByteArray("\xB1");
    QTest::newRow("long vowel mark") << QStringLiteral("ー") << QByteArray("\x81\x5B");
    QTest::newRow("backslash stays 0x5C") << QStringLiteral("\\~") << QByteArray("\x5C\x7E");
    QTest::newRow("mixed") << QStringLiteral("A1市役所前") << QByteArray("A1\x8E\x73\x96\xF0\x8F\x8A\x91\x4F");
}

void TextTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::fromUnicode(text), bytes);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QVERIFY(Cp932::canEncode(text));
}

void TextTest::unmappableBecomesQuestionMark()
{
    // Hangul and an emoji have no CP932 code.
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("a\uD55Cb")), QByteArray("a?b"));
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("駅\U0001F68C")), QByteArray("\x89\x77?"));
    QVERIFY(!Cp932::canEncode(QStringLiteral("\U0001F68C")));
}

void TextTest::invalidBytesBecomeQuestionMark()
{
    QCOMPARE(Cp932::toUnicode(QByteArray("\x93")), QStringLiteral("?"));
    QCOMPARE(Cp932::toUnicode(QByteArray("A\x93")), QStringLiteral("A?"));
    QCOMPARE(Cp932::toUnicode(QByteArray()), QString());
}

void TextTest::invalidBytesKeepWhatFollows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("stray lead byte before a comma") << QByteArray("X\x82,A") << QStringLiteral("X?,A");
    QTest::newRow("stray lead byte before a line end") << QByteArray("\x93\r\n") << QStringLiteral("?\r\n");
    QTest::newRow("stray lead byte at the end") << QByteArray("AB\x9F") << QStringLiteral("AB?");
    QTest::newRow("unassigned double-byte code is one character") << QByteArray("a\x85\x40" "b")
                                                                  << QStringLiteral("a?b");
    QTest::newRow("valid pair after a stray byte") << QByteArray("\x82\x0A\x93\x8C") << QStringLiteral("?\n東");
}

void TextTest::invalidBytesKeepWhatFollows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
}

void TextTest::lookAlikesAreNotStorable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack"); // what the bytes written would read as
    QTest::newRow("wave dash U+301C") << QStringLiteral("〜") << QStringLiteral("～");
    QTest::newRow("minus sign U+2212") << QStringLiteral("−") << QStringLiteral("－");
    QTest::newRow("yen sign") << QStringLiteral("¥100") << QStringLiteral("\\100");
    QTest::newRow("in a stop name") << QStringLiteral("東京〜大阪") << QStringLiteral("東京～大阪");
}

void TextTest::lookAlikesAreNotStorable()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(text)), readBack);
    QVERIFY(!Cp932::canEncode(text));
    // The characters they look like are stored as they are.
    QVERIFY(Cp932::canEncode(readBack));
}

void TextTest::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("ABC") << 3;
    QTest::newRow("kanji") << QStringLiteral("東京駅") << 6;
    QTest::newRow("half-width kana is one byte") << QStringLiteral("ｱｲ") << 2;
    QTest::newRow("mixed") << QStringLiteral("1番のりば") << 9;
}

void TextTest::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(LenB_ASCII(text), length);
}

void TextTest::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("slice");
    QTest::addColumn<QByteArray>("bytes");
    const QString station = QStringLiteral("東京駅");
    QTest::newRow("first character") << station << 1 << 2 << QStringLiteral("東") << QByteArray("\x93\x8C");
    QTest::newRow("last character") << station << 5 << 2 << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("fewer at the end") << station << 5 << 4 << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("just past the end") << station << 7 << 2 << QString() << QByteArray();
    QTest::newRow("far past the end") << station << 100 << 2 << QString() << QByteArray();
    // The trail byte of 東 and the lead byte of 京 happen to form 結.
    QTest::newRow("splits a double-byte character")
        << station << 2 << 2 << QStringLiteral("結") << QByteArray("\x8C\x8B");
    QTest::newRow("split pair that is no character")
        << QStringLiteral("ｱ東") << 2 << 1 << QStringLiteral("?") << QByteArray("\x93");
    QTest::newRow("lone last byte of an odd text")
        << QStringLiteral("ｱ東") << 3 << 2 << QStringLiteral("?") << QByteArray("\x8C");
    QTest::newRow("half-width pair") << QStringLiteral("ｱｲｳ") << 1 << 2 << QStringLiteral("ｱｲ")
                                     << QByteArray("\xB1\xB2");
    QTest::newRow("single half-width at the end")
        << QStringLiteral("ｱｲｳ") << 3 << 2 << QStringLiteral("ｳ") << QByteArray("\xB3");
    QTest::newRow("zero count") << station << 1 << 0 << QString() << QByteArray();
    QTest::newRow("start before the text") << station << 0 << 2 << QString() << QByteArray();
}

void TextTest::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, slice);
    QFETCH(QByteArray, bytes);
    QCOMPARE(MidB_ASCII(Cp932::fromUnicode(text), start, count), bytes);
    QCOMPARE(MidB_ASCII(text, start, count), slice);
}

void TextTest::errorDescriptions()
{
    QCOMPARE(ErrorTable::description(53), QStringLiteral("ファイルが見つかりません。"));
    QCOMPARE(ErrorTable::description(9), QStringLiteral("インデックスが有効範囲にありません。"));
    // Every number the program raises has a text of its own, not the generic one.
    const QString generic = ErrorTable::description(-12345);
    for (int n : {5, 6, 7, 9, 13, 28, 51, 52, 53, 57, 62, 68, 70, 75, 76, 380, 481})
        QVERIFY2(ErrorTable::description(n) != generic, qPrintable(QString::number(n)));
    AppError own{53, QStringLiteral("独自")};
    QCOMPARE(own.description(), QStringLiteral("独自"));
    QCOMPARE((AppError{6, {}}).description(), ErrorTable::description(6));
}

void TextTest::fixedClock()
{
    FixedClock fixed(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 42)));
    Clock::install(&fixed);
    QCOMPARE(Clock::today(), QDate(2026, 12, 20));
    QCOMPARE(Clock::timeOfDay(), QTime(9, 5, 42));
    Clock::install(nullptr);
    QVERIFY(Clock::today().isValid());
}

void TextTest::waitHookReplacesTheWait()
{
    QList<int> waits;
    UserWait::setWaitHook([&](int ms) { waits << ms; });
    QElapsedTimer t;
    t.start();
    UserWait::waitFor(3000);
    UserWait::waitFor(0);
    UserWait::setWaitHook(nullptr);
    QCOMPARE(waits, QList<int>{3000});
    QVERIFY(t.elapsed() < 2000);
}

void TextTest::waitKeepsTimersRunning()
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

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"

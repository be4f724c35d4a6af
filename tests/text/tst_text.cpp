/*
 * Checks CP932 conversion in both directions, byte-based length and slicing, error texts and the
 * reading of CSV fields. Most tests are table driven: a slot ending in _data fills rows, and Qt
 * Test runs the slot of the same name once per row, where QFETCH picks up the columns by name. The
 * expected bytes are written out by hand, so the encoder and decoder are measured against fixed
 * values and not just against each other.
 */
#include <QTest>

#include "text/ByteText.h"
#include "text/Cp932.h"
#include "text/CsvField.h"
#include "text/ErrorTable.h"

class TextTest : public QObject
{
    Q_OBJECT

private slots:
    void decoderGivesWhatToUnicodeGives();
    void roundTrip_data();
    void roundTrip();
    void unmappableBecomesQuestionMark();
    void invalidBytesBecomeQuestionMark();
    void invalidBytesKeepWhatFollows_data();
    void invalidBytesKeepWhatFollows();
    void lookAlikesAreNotStorable_data();
    void lookAlikesAreNotStorable();
    void formsWindowsReads_data();
    void formsWindowsReads();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void errorDescriptions();
    void csvFields_data();
    void csvFields();
};

// The bytes are what CP932 uses where mappings differ: 81 60 pairs with U+FF5E here, while the
// look-alike U+301C is tested separately as not storable.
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
    // Two ASCII bytes followed by four double-byte characters, ten bytes in all, so single and
    // double widths meet in one text.
    QTest::newRow("mixed") << QStringLiteral("A1市役所前") << QByteArray("A1\x8E\x73\x96\xF0\x8F\x8A\x91\x4F");
}

// Each direction is compared with the fixed bytes or text, so two matching mistakes in encoder and
// decoder cannot cancel out.
void TextTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::fromUnicode(text), bytes);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QVERIFY(Cp932::canEncode(text));
}

void TextTest::decoderGivesWhatToUnicodeGives()
{
    // One converter for many texts in a row: a text cut inside a character must not change the next.
    const QList<QByteArray> texts = {QByteArray("\x93\x8C\x8B\x9E\x89\x77"),
                                     QByteArray("\x93"),
                                     QByteArray("\x8C\x8B"),
                                     QByteArray(),
                                     QByteArray("A\x93"),
                                     QByteArray("\xB1\x81\x60")};
    // Declared outside the loops so that any state left by one text would reach the next. If the
    // lone 93 were kept, the following 8C 8B would begin with 93 8C, which is 東, instead of
    // reading as 結. The second round also brings the first text after the last.
    Cp932::Decoder decoder;
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& bytes : texts)
            QCOMPARE(decoder.toUnicode(bytes), Cp932::toUnicode(bytes));
}

void TextTest::unmappableBecomesQuestionMark()
{
    // Hangul and an emoji have no CP932 code.
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("a\uD55Cb")), QByteArray("a?b"));
    // The emoji takes two UTF-16 units but must give a single question mark, so surrogate pairs
    // have to be handled as one character.
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("駅\U0001F68C")), QByteArray("\x89\x77?"));
    QVERIFY(!Cp932::canEncode(QStringLiteral("\U0001F68C")));
    // What cannot be stored, named once each, in order; a character beyond the 16-bit range whole.
    QCOMPARE(Cp932::unencodable(QStringLiteral("/音/clé/é\U0001F68C\uD55C.wav")), QStringLiteral("é\U0001F68C\uD55C"));
    // An empty result means everything can be stored: the backslashes, the full-width tilde, the
    // circled digit and the half-width kana all have codes.
    QCOMPARE(Cp932::unencodable(QStringLiteral("C:\\音\\～①ｱ.wav")), QString());
}

void TextTest::invalidBytesBecomeQuestionMark()
{
    // 93 is a lead byte with no trail byte after it; the cut character still leaves a visible mark
    // instead of vanishing.
    QCOMPARE(Cp932::toUnicode(QByteArray("\x93")), QStringLiteral("?"));
    QCOMPARE(Cp932::toUnicode(QByteArray("A\x93")), QStringLiteral("A?"));
    QCOMPARE(Cp932::toUnicode(QByteArray()), QString());
}

// A bad byte must not swallow its neighbour. A lost comma or line end would shift the fields of a
// record, so the rows put such characters straight after a stray lead byte.
void TextTest::invalidBytesKeepWhatFollows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The comma, 2C, is below the trail byte range that starts at 40, so 82 alone becomes the
    // question mark and the comma survives.
    QTest::newRow("stray lead byte before a comma") << QByteArray("X\x82,A") << QStringLiteral("X?,A");
    QTest::newRow("stray lead byte before a line end") << QByteArray("\x93\r\n") << QStringLiteral("?\r\n");
    QTest::newRow("stray lead byte at the end") << QByteArray("AB\x9F") << QStringLiteral("AB?");
    // 85 40 has the shape of a pair but no character assigned, so both bytes together give one
    // mark. The literal is split because "b" is a hex digit and would otherwise be taken into the
    // \x40 escape.
    QTest::newRow("unassigned double-byte code is one character") << QByteArray("a\x85\x40"
                                                                                "b")
                                                                  << QStringLiteral("a?b");
    // The 'b' is appended separately for the same reason: written directly after \xFC it would
    // become part of the escape.
    QTest::newRow("unassigned code with the last trail byte, FC, is one character")
        << QByteArray("a\x85\xFC") + 'b' << QStringLiteral("a?b");
    // 0A cannot be a trail byte, so 82 is replaced alone, the line feed stays, and decoding is
    // back in step for 93 8C.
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

// Encoding is lenient and canEncode is strict: U+301C is written as a near match and comes back as
// U+FF5E, so canEncode has to say no although fromUnicode gives no question mark.
void TextTest::lookAlikesAreNotStorable()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QCOMPARE(Cp932::toUnicode(Cp932::fromUnicode(text)), readBack);
    QVERIFY(!Cp932::canEncode(text));
    // The characters they look like are stored as they are.
    QVERIFY(Cp932::canEncode(readBack));
}

// Several byte codes can stand for one character, so decoding must accept them all while encoding
// settles on one. Bytes therefore need not survive a round trip: EE E0 reads as 髙, which is
// written as FB FC.
void TextTest::formsWindowsReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("forms"); // every form Windows reads as the text
    QTest::addColumn<QByteArray>("written");   // the one it writes

    // The IBM extension kanji: NEC-selected rows ED/EE and IBM rows FA-FC.
    QTest::newRow("髙 (EE E0, FB FC)") << QStringLiteral("髙") << QByteArrayList{"\xEE\xE0", "\xFB\xFC"}
                                       << QByteArray("\xFB\xFC");
    QTest::newRow("﨑 (ED 95, FA B1)") << QStringLiteral("﨑") << QByteArrayList{"\xED\x95", "\xFA\xB1"}
                                       << QByteArray("\xFA\xB1");
    QTest::newRow("纊 (ED 40, FA 5C)") << QStringLiteral("纊") << QByteArrayList{"\xED\x40", "\xFA\x5C"}
                                       << QByteArray("\xFA\x5C");
    QTest::newRow("黑 (EE EC, FC 4B)") << QStringLiteral("黑") << QByteArrayList{"\xEE\xEC", "\xFC\x4B"}
                                       << QByteArray("\xFC\x4B");
    // Non-kanji of the same rows.
    QTest::newRow("small roman one (EE EF, FA 40)")
        << QStringLiteral("\u2170") << QByteArrayList{"\xEE\xEF", "\xFA\x40"} << QByteArray("\xFA\x40");
    QTest::newRow("full-width apostrophe (EE FB, FA 56)")
        << QStringLiteral("\uFF07") << QByteArrayList{"\xEE\xFB", "\xFA\x56"} << QByteArray("\xFA\x56");
    // Characters JIS or NEC's row 87 also has: written in that older form.
    QTest::newRow("full-width not sign (EE F9, FA 54, 81 CA)")
        << QStringLiteral("\uFFE2") << QByteArrayList{"\xEE\xF9", "\xFA\x54", "\x81\xCA"} << QByteArray("\x81\xCA");
    QTest::newRow("because (87 9A, FA 5B, 81 E6)")
        << QStringLiteral("∵") << QByteArrayList{"\x87\x9A", "\xFA\x5B", "\x81\xE6"} << QByteArray("\x81\xE6");
    QTest::newRow("roman one (87 54, FA 4A)")
        << QStringLiteral("\u2160") << QByteArrayList{"\x87\x54", "\xFA\x4A"} << QByteArray("\x87\x54");
    QTest::newRow("㈱ (87 8A, FA 58)") << QStringLiteral("㈱") << QByteArrayList{"\x87\x8A", "\xFA\x58"}
                                       << QByteArray("\x87\x8A");
    QTest::newRow("numero sign (87 82, FA 59)")
        << QStringLiteral("№") << QByteArrayList{"\x87\x82", "\xFA\x59"} << QByteArray("\x87\x82");
}

void TextTest::formsWindowsReads()
{
    QFETCH(QString, text);
    QFETCH(QByteArrayList, forms);
    QFETCH(QByteArray, written);
    for (const QByteArray& form : forms) {
        // Starts as the opposite of the expected answer, so the check fails if toUnicode leaves
        // the flag alone. The letters A and B around the form show that exactly its own bytes were
        // consumed.
        bool valid = false;
        QCOMPARE(Cp932::toUnicode("A" + form + "B", &valid), u'A' + text + u'B');
        QVERIFY2(valid, form.toHex(' ').constData());
    }
    QCOMPARE(Cp932::fromUnicode(text), written);
    QVERIFY(Cp932::canEncode(text));

    // What is not CP932 stays invalid.
    bool valid = true;
    QCOMPARE(Cp932::toUnicode(QByteArray("\xEE"), &valid), QStringLiteral("?"));
    QVERIFY(!valid);
    // The call before left the flag false; without this reset the next check would pass even if
    // the flag were not written.
    valid = true;
    Cp932::toUnicode(QByteArray("\x80"), &valid);
    QVERIFY(!valid);
}

void TextTest::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("ABC") << 3;
    QTest::newRow("kanji") << QStringLiteral("東京駅") << 6;
    QTest::newRow("half-width kana is one byte") << QStringLiteral("ｱｲ") << 2;
    // One byte for the digit and two for each of the four Japanese characters: 1 + 4 * 2 = 9.
    QTest::newRow("mixed") << QStringLiteral("1番のりば") << 9;
}

void TextTest::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(LenB_ASCII(text), length);
}

// Start counts bytes from 1 and count is in bytes too. The station name is 93 8C 8B 9E 89 77, so
// start 5 with count 2 gives 89 77, and start 7 is the first position past the end.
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
    // Two of the four bytes asked for exist; the slice is shortened, not padded or refused.
    QTest::newRow("fewer at the end") << station << 5 << 4 << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("just past the end") << station << 7 << 2 << QString() << QByteArray();
    QTest::newRow("far past the end") << station << 100 << 2 << QString() << QByteArray();
    // The trail byte of 東 and the lead byte of 京 happen to form 結.
    QTest::newRow("splits a double-byte character")
        << station << 2 << 2 << QStringLiteral("結") << QByteArray("\x8C\x8B");
    // The text is B1 93 8C in bytes, so one byte from position 2 is the lead byte 93 alone, which
    // decodes to a question mark.
    QTest::newRow("split pair that is no character")
        << QStringLiteral("ｱ東") << 2 << 1 << QStringLiteral("?") << QByteArray("\x93");
    QTest::newRow("lone last byte of an odd text")
        << QStringLiteral("ｱ東") << 3 << 2 << QStringLiteral("?") << QByteArray("\x8C");
    QTest::newRow("half-width pair") << QStringLiteral("ｱｲｳ") << 1 << 2 << QStringLiteral("ｱｲ")
                                     << QByteArray("\xB1\xB2");
    QTest::newRow("single half-width at the end")
        << QStringLiteral("ｱｲｳ") << 3 << 2 << QStringLiteral("ｳ") << QByteArray("\xB3");
    QTest::newRow("zero count") << station << 1 << 0 << QString() << QByteArray();
    // Position 0 lies before the first byte and gives an empty slice, not the start of the text.
    QTest::newRow("start before the text") << station << 0 << 2 << QString() << QByteArray();
}

void TextTest::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, slice);
    QFETCH(QByteArray, bytes);
    // The byte overload returns the raw slice, the text overload the same slice decoded. Comparing
    // both tells a wrong cut from a wrong decoding.
    QCOMPARE(MidB_ASCII(Cp932::fromUnicode(text), start, count), bytes);
    QCOMPARE(MidB_ASCII(text, start, count), slice);
}

void TextTest::errorDescriptions()
{
    QCOMPARE(ErrorTable::description(53), QStringLiteral("ファイルが見つかりません。"));
    QCOMPARE(ErrorTable::description(9), QStringLiteral("インデックスが有効範囲にありません。"));
    // Every number the program raises has a text of its own, not the generic one.
    const QString generic = ErrorTable::description(-12345);
    // A number newly raised by the program belongs in this list, otherwise a missing text for it
    // goes unnoticed here.
    for (int n : {5, 6, 7, 9, 13, 28, 51, 52, 53, 57, 62, 68, 70, 75, 76, 380, 481})
        QVERIFY2(ErrorTable::description(n) != generic, qPrintable(QString::number(n)));
    AppError own{53, QStringLiteral("独自")};
    QCOMPARE(own.description(), QStringLiteral("独自"));
    // An error without its own text falls back to the table. The extra parentheses keep the comma
    // inside the braces from splitting the macro's argument.
    QCOMPARE((AppError{6, {}}).description(), ErrorTable::description(6));
}

namespace {

// The byte source handed to CsvField::read. Both methods give -1 at the end, and the cast to uchar
// keeps a byte such as FF at 255, distinct from that mark. The position stops at the size, so
// repeated reads at the end do not move it.
struct TextInput
{
    QByteArray bytes;
    qsizetype pos = 0;
    int peek() const { return pos < bytes.size() ? uchar(bytes[pos]) : -1; }
    int get() { return pos < bytes.size() ? uchar(bytes[pos++]) : -1; }
};

bool spaceOrTab(int c)
{
    return c == ' ' || c == '\t';
}

} // namespace

Q_DECLARE_METATYPE(CsvField::End)

void TextTest::csvFields_data()
{
    using E = CsvField::End;
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("blanksAfterQuote");
    QTest::addColumn<bool>("lineEnds");
    // Each field read in turn as "value|end", until the record or the input ends.
    QTest::addColumn<QStringList>("fields");
    // Holds the position where reading stops, that is the number of bytes consumed, not the number
    // remaining.
    QTest::addColumn<qsizetype>("left");
    // Builds the same "value|end" text that the test builds from what it reads, with the end as
    // its number.
    const auto f = [](const char* value, E end) {
        return QString::fromLatin1(value) + u'|' + QString::number(int(end));
    };
    // The comma at the end opens one more field, which is empty and ended by the input, so two
    // commas give three fields.
    QTest::newRow("plain") << QByteArray("a,bc,") << false << true
                           << QStringList{f("a", E::Comma), f("bc", E::Comma), f("", E::Input)} << qsizetype(5);
    // Inside quotes a comma is data and a doubled quote stands for one, so the value is a,"b" and
    // all eleven bytes are used.
    QTest::newRow("quoted comma and quote") << QByteArray("\"a,\"\"b\"\"\",c") << false << true
                                            << QStringList{f("a,\"b\"", E::Comma), f("c", E::Input)} << qsizetype(11);
    QTest::newRow("line break inside quotes")
        << QByteArray("\"a\nb\"\nx") << false << true << QStringList{f("a\nb", E::Line)} << qsizetype(6);
    // CR and LF are taken together as one line end: the position is 3, and the next record would
    // start at b.
    QTest::newRow("CR LF ends the line") << QByteArray("a\r\nb") << false << true << QStringList{f("a", E::Line)}
                                         << qsizetype(3);
    QTest::newRow("lone CR ends the line")
        << QByteArray("a\rb") << false << true << QStringList{f("a", E::Line)} << qsizetype(2);
    QTest::newRow("quote inside a plain field")
        << QByteArray("a\"b") << false << true << QStringList{f("a\"b", E::Input)} << qsizetype(3);
    // Without a closing quote the comma counts as part of the value, and the rest of the input
    // goes into this field.
    QTest::newRow("never closed") << QByteArray("\"ab,c") << false << true << QStringList{f("ab,c", E::Unclosed)}
                                  << qsizetype(5);
    // Reading stops at position 3, directly after the closing quote, with the b unread.
    QTest::newRow("text after the quote")
        << QByteArray("\"a\"b,c") << false << true << QStringList{f("a", E::AfterQuote)} << qsizetype(3);
    QTest::newRow("blanks after the quote refused")
        << QByteArray("\"a\" ,c") << false << true << QStringList{f("a", E::AfterQuote)} << qsizetype(3);
    QTest::newRow("blanks after the quote allowed")
        << QByteArray("\"a\" \t,c") << true << true << QStringList{f("a", E::Comma), f("c", E::Input)} << qsizetype(7);
    // With lineEnds off, a CR is ordinary data, as suits input already cut into lines.
    QTest::newRow("CR kept in a cut line")
        << QByteArray("a\rb,c") << false << false << QStringList{f("a\rb", E::Comma), f("c", E::Input)} << qsizetype(5);
}

void TextTest::csvFields()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, blanksAfterQuote);
    QFETCH(bool, lineEnds);
    QFETCH(QStringList, fields);
    QFETCH(qsizetype, left);
    CsvField::Rules rules;
    // A null function means no character counts as blank, so a space after the closing quote ends
    // the reading as AfterQuote.
    rules.blank = blanksAfterQuote ? spaceOrTab : nullptr;
    rules.lineEnds = lineEnds;
    TextInput in{input};
    QStringList read;
    while (true) {
        QString value;
        const CsvField::End end = CsvField::read(
            in, [&](int c) { value += QChar(c); }, rules);
        read << value + u'|' + QString::number(int(end));
        // A comma alone promises another field. Any other end closes the record or reports an
        // error, so a second line in the input stays unread.
        if (end != CsvField::End::Comma)
            break;
    }
    QCOMPARE(read, fields);
    // The values alone would not show a reader that took a byte too many or left a line end
    // behind; the position does.
    QCOMPARE(in.pos, left);
}

// Runs with a core application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"

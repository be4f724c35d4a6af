// The announcement file: one line per announcement, text and two flags, in CP932.
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/TapeCsv.h"
#include "text/Cp932.h"

// QFETCH and QTEST find a column by its name as a string, so the names and types in a _data slot
// must match those used in its test.
class TapeCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void parseFile_data();
    void parseFile();
    void fileNameIgnoresCase();
};

// Rows with ok set to false carry filler in the last three columns; parseLine() returns before it
// looks at them.
void TapeCsvTest::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("sound");

    QTest::newRow("unquoted text") << "次は、市役所前です。,1,2" << true << "次は、市役所前です。" << 1 << 2;
    QTest::newRow("quoted text") << "\"市役所前\",0,3" << true << "市役所前" << 0 << 3;
    QTest::newRow("comma inside quotes") << "\"次は,市役所前\",1,0" << true << "次は,市役所前" << 1 << 0;
    // Inside quotes a doubled quote stands for one quote character, so the pair before and after 駅
    // each become a single one.
    QTest::newRow("doubled quote inside quotes") << "\"「\"\"駅\"\"」行き\",0,0" << true << "「\"駅\"」行き" << 0 << 0;
    // Blanks and tabs outside the quotes are dropped, while the blank inside them belongs to the
    // text and stays.
    QTest::newRow("blanks around fields") << "  \"駅前 \" , 1 ,\t2 " << true << "駅前 " << 1 << 2;
    QTest::newRow("unquoted blanks trimmed") << " 駅前 ,0,0" << true << "駅前" << 0 << 0;
    // An empty text is valid as long as both flags are there; an empty flag or a wholly empty line
    // is refused further down.
    QTest::newRow("empty text") << ",0,0" << true << "" << 0 << 0;
    QTest::newRow("negative and signed flags") << "a,-1,+4" << true << "a" << -1 << 4;
    QTest::newRow("flags at the 16-bit bounds") << "a,32767,-32768" << true << "a" << 32767 << -32768;
    // Without quotes the comma splits the text, leaving four fields where exactly three are
    // accepted.
    QTest::newRow("unquoted comma refused") << "次は,市役所前,1,0" << false << "" << 0 << 0;
    QTest::newRow("missing field") << "市役所前,1" << false << "" << 0 << 0;
    QTest::newRow("text only") << "市役所前" << false << "" << 0 << 0;
    QTest::newRow("fourth field") << "市役所前,1,2,3" << false << "" << 0 << 0;
    QTest::newRow("flag is no number") << "市役所前,一,2" << false << "" << 0 << 0;
    QTest::newRow("flag with trailing letters") << "市役所前,1x,2" << false << "" << 0 << 0;
    QTest::newRow("flag is a decimal") << "市役所前,1.5,2" << false << "" << 0 << 0;
    // One past the upper bound must be refused, not wrapped round to -32768.
    QTest::newRow("flag above 16 bits") << "市役所前,32768,2" << false << "" << 0 << 0;
    QTest::newRow("flag below 16 bits") << "市役所前,1,-32769" << false << "" << 0 << 0;
    QTest::newRow("empty flag") << "市役所前,,2" << false << "" << 0 << 0;
    QTest::newRow("unclosed quote") << "\"市役所前,1,2" << false << "" << 0 << 0;
    QTest::newRow("text after closing quote") << "\"市役所\"前,1,2" << false << "" << 0 << 0;
    QTest::newRow("empty line") << "" << false << "" << 0 << 0;
}

void TapeCsvTest::parseLine()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    const auto entry = TapeCsv::parseLine(line);
    QCOMPARE(entry.has_value(), ok);
    // A refused line gives an empty optional, which must not be dereferenced below.
    if (!ok)
        return;
    QTEST(entry->text, "text");
    // Widened to int because QTEST needs the same type as the column.
    QTEST(int(entry->stepFlag), "step");
    QTEST(int(entry->soundFlag), "sound");
}

// The lines column counts every line of the file, even those after a failure, whereas records
// counts only the entries read before the first bad line.
void TapeCsvTest::parseFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("records");

    // The parser takes raw CP932 bytes, so the Unicode literal is encoded first.
    const QByteArray kanji = Cp932::fromUnicode(QStringLiteral("市役所前"));
    QTest::newRow("two lines with CR LF") << QByteArray(kanji + ",1,2\r\n" + kanji + ",0,0\r\n") << true << 2 << 2;
    QTest::newRow("no CR LF after the last line") << QByteArray(kanji + ",1,2\r\n" + kanji + ",0,0") << true << 2 << 2;
    QTest::newRow("bare LF line ends") << QByteArray(kanji + ",1,2\n" + kanji + ",0,0\n") << true << 2 << 2;
    QTest::newRow("empty file fails") << QByteArray() << false << 0 << 0;
    QTest::newRow("blank line in the middle fails") << QByteArray("a,1,1\r\n\r\nb,0,0\r\n") << false << 3 << 1;
    // The third line is valid but is not read, because the second has already ended the parse.
    QTest::newRow("bad second record keeps the first") << QByteArray("a,1,1\r\nb,x,0\r\nc,0,0\r\n") << false << 3 << 1;
    // 0x5C is the second byte of 表 in CP932; it must not be taken for anything else.
    QTest::newRow("trail byte 0x5C") << QByteArray("\x95\x5C,0,0\r\n") << true << 1 << 1;
    // Windows reads the IBM extension kanji in both forms: 髙 as EE E0 and as FB FC.
    QTest::newRow("NEC-selected and IBM forms of an extension kanji")
        << QByteArray("\xEE\xE0,0,0\r\n\xFB\xFC,0,0\r\n") << true << 2 << 2;
    // A stray lead byte reads as one "?" and keeps the comma after it: the line keeps its fields.
    QTest::newRow("stray lead byte before a comma") << QByteArray("X\x82,1,1\r\nb,0,0\r\n") << true << 2 << 2;
    QTest::newRow("stray lead byte before a line end") << QByteArray("a,1,1\x82\r\nb,0,0\r\n") << false << 2 << 0;
    QTest::newRow("a million empty lines are counted") << QByteArray(1000000, '\n') << false << 1000000 << 0;
}

void TapeCsvTest::parseFile()
{
    QFETCH(QByteArray, bytes);
    const TapeCsv::Result result = TapeCsv::parse(bytes);
    QTEST(result.ok, "ok");
    QTEST(int(result.lineCount), "lines");
    QTEST(int(result.entries.size()), "records");
    // Wrapped in QByteArray to compare the characters of the row's name rather than two pointers.
    // Indexing is possible here because a wrong entry count has already ended the test.
    if (QByteArray(QTest::currentDataTag()) == "trail byte 0x5C")
        QCOMPARE(result.entries[0].text, QStringLiteral("表"));
    if (QByteArray(QTest::currentDataTag()) == "stray lead byte before a comma")
        QCOMPARE(result.entries[0].text, QStringLiteral("X?"));
    QCOMPARE(int(result.failedLine), result.ok || result.lineCount == 0 ? 0 : int(result.entries.size()) + 1);
    if (QByteArray(QTest::currentDataTag()).startsWith("NEC-selected")) {
        QCOMPARE(result.entries[0].text, QStringLiteral("髙"));
        QCOMPARE(result.entries[1].text, QStringLiteral("髙"));
    }
}

void TapeCsvTest::fileNameIgnoresCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("12Tp.CSV")));
    // The write must return 7, five characters plus CR LF. Closing the file then puts the content
    // on disk before the lookup.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a,0,0\r\n") == 7);
    file.close();
    const QString folder = dir.path() + QLatin1Char('/');
    // Only the file name is compared, and it must come back in the spelling used on disk, not in
    // one built from the number.
    QCOMPARE(QFileInfo(TapeCsv::findFile(folder, QStringLiteral("12"))).fileName(), QStringLiteral("12Tp.CSV"));
    // The number has to match as a whole: neither its beginning, 1, nor a longer number, 120, may
    // find the file for 12.
    QVERIFY(TapeCsv::findFile(folder, QStringLiteral("1")).isEmpty());
    QVERIFY(TapeCsv::findFile(folder, QStringLiteral("120")).isEmpty());
    // A folder of that name is no announcement file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("40tp.csv")));
    // The name is otherwise well formed, so being a folder is the only reason left for the empty
    // result.
    QVERIFY(TapeCsv::findFile(folder, QStringLiteral("40")).isEmpty());
}

QTEST_GUILESS_MAIN(TapeCsvTest)
#include "tst_tapecsv.moc"

/*
 * Checks the fare CSV reader and writer and the fare file encoder by direct calls, and the hy3tool
 * program through runHy3tool. Direct calls report a refusal by throwing FareCsv::Error with a line
 * and column; the tool reports it through its exit code and its error output. Small CSVs are built
 * from header() and numberedStops(), while routes 12 and 40 come from the sample folder and serve
 * as expected bytes. Tests that write files do so in a QTemporaryDir of their own, so they share
 * nothing but the samples, which they only read.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Hy3toolRun.h"
#include "data/FareFile.h"
#include "hy3tool/FareCsv.h"
#include "support/FixtureFiles.h"
#include "support/HostileFiles.h"
#include "text/Cp932.h"

namespace {

using FixtureFiles::readAll;
using FixtureFiles::writeFile;

// Builds the header line from FareCsv::columnName, so the tests follow the column names the parser
// uses. Columns count from 1: the name, the ticket number and 150 fares make 152, so Fare(n)
// stands in column n + 2.
QString header()
{
    QStringList names;
    for (int c = 1; c <= 152; ++c)
        names.append(FareCsv::columnName(c));
    return names.join(u',') + u'\n';
}

// LUMI_SAMPLES must name the sample folder. If it is unset, the path becomes "/" + name and the
// reads miss the samples.
QString samplePath(const QString& name)
{
    return qEnvironmentVariable("LUMI_SAMPLES") + u'/' + name;
}

// The first stop of a CSV of `line` and a second stop (a route has at least two).
FareRec parseOne(const QString& line)
{
    QString csv = header() + line;
    // A row may bring its own LF, as the CRLF row does; adding another would put an empty line
    // between the two stops.
    if (!csv.endsWith(u'\n'))
        csv += u'\n';
    const QList<FareRec> stops = FareCsv::parse((csv + QStringLiteral("終点,9\n")).toUtf8(), FareCsv::Encoding::Utf8);
    // value(0) gives a default FareRec when the list is empty, where an index would be out of
    // range.
    return stops.value(0);
}

// A CSV of `stops` numbered stops.
QByteArray numberedStops(int stops)
{
    QString csv = header();
    for (int r = 1; r <= stops; ++r)
        csv += QStringLiteral("停留所%1,%1,%2\n").arg(r).arg(100 + r);
    return csv.toUtf8();
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class Hy3ToolTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptedForms_data();
    void acceptedForms();
    void refusals_data();
    void refusals();
    void stopCountsTheBoardTakes_data();
    void stopCountsTheBoardTakes();
    void formatQuotesOnlyWhereNeeded();
    void toolRefusesRoutesTheBoardCannotUse_data();
    void toolRefusesRoutesTheBoardCannotUse();
    void dumpNotesRoutesTheBoardCannotUse_data();
    void dumpNotesRoutesTheBoardCannotUse();
    void dumpReadsNoMoreThanTheBoard();
    void cp932RoundTrip();
    void cp932FormsWindowsWrites_data();
    void cp932FormsWindowsWrites();
    void samplesRoundTrip_data();
    void samplesRoundTrip();
    void toolRefusesWithLineAndColumn();
    void toolReportsDamagedFile();
    void toolRefusesInputsThatAreNotFiles_data();
    void toolRefusesInputsThatAreNotFiles();
    void toolLeavesSpecialOutputsAlone_data();
    void toolLeavesSpecialOutputsAlone();
    void makeReadsCrOnlyLineEnds();
    void makeOnAFullDisk_data();
    void makeOnAFullDisk();
    void toolUsage_data();
    void toolUsage();
    void readmeShowsTheWholeHelp();
};

void Hy3ToolTest::acceptedForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<QList<int>>("fares"); // Fare(1), Fare(2), ...; the rest must be 0

    QTest::newRow("trailing fares left out") << "駅前,3,210,180"
                                             << "駅前" << 3 << QList<int>{210, 180};
    QTest::newRow("name only") << "駅前"
                               << "駅前" << 0 << QList<int>{};
    // An empty field keeps its place: the third comma still leads to column 4, so 150 is Fare(2)
    // and not Fare(1).
    QTest::newRow("empty number fields are 0") << "駅前,,,150"
                                               << "駅前" << 0 << QList<int>{0, 150};
    QTest::newRow("quoted name with comma and quote") << "\"北口、\"\"A\"\",1号\",1,100"
                                                      << "北口、\"A\",1号" << 1 << QList<int>{100};
    QTest::newRow("quoted number") << "駅,\"7\",\"-1\""
                                   << "駅" << 7 << QList<int>{-1};
    QTest::newRow("spaces around numbers") << "駅, 4 , +20"
                                           << "駅" << 4 << QList<int>{20};
    QTest::newRow("spaces in names are kept") << " 駅 ,1"
                                              << " 駅 " << 1 << QList<int>{};
    QTest::newRow("16-bit limits") << "駅,-32768,32767"
                                   << "駅" << -32768 << QList<int>{32767};
    QTest::newRow("CRLF line ends") << "駅,5,9\r\n"
                                    << "駅" << 5 << QList<int>{9};
    QTest::newRow("CR line ends") << "駅,5,9\r"
                                  << "駅" << 5 << QList<int>{9};
    // The 150 zeros fill columns 3 to 152, and the three commas after them open columns 153 to
    // 155. Those are accepted because they are empty; a value there is refused, as the 153rd
    // column row in refusals_data() shows.
    QTest::newRow("empty columns past the last fare") << "駅,1" + QString(",0").repeated(150) + ",,,"
                                                      << "駅" << 1 << QList<int>{};
    // 149 zeros take columns 3 to 151, so the 3 lands in column 152, which is Fare(150), the last
    // one.
    QTest::newRow("all 152 columns") << "駅,1" + QString(",0").repeated(149) + ",3"
                                     << "駅" << 1 << (QList<int>(149, 0) << 3);
}

void Hy3ToolTest::acceptedForms()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(int, ticket);
    QFETCH(QList<int>, fares);
    FareRec stop;
    // Catching the error here lets a wrongly refused row fail with the place and reason the parser
    // gave.
    try {
        stop = parseOne(line);
    } catch (const FareCsv::Error& e) {
        QFAIL(qPrintable(QStringLiteral("refused at %1:%2: %3").arg(e.line).arg(e.column).arg(e.message)));
    }
    QCOMPARE(stop.Chimei, name);
    QCOMPARE(int(stop.SeiriNum), ticket);
    // Goes through the whole fare table, not just the listed fares: value() yields 0 past the end
    // of the list, so a stray number in a later column fails the row.
    for (int i = 1; i <= BoardSize::FareCount; ++i)
        QCOMPARE(int(stop.Fare(i)), fares.value(i - 1, 0));
}

void Hy3ToolTest::refusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("says");

    const QByteArray head = header().toUtf8();
    QTest::newRow("name CP932 cannot hold") << head + "駅,1\n한국,2\n" << 3 << 1 << "U+D55C";
    QTest::newRow("emoji in a name") << head + "駅\U0001F68C,1\n" << 2 << 1 << "CP932";
    QTest::newRow("fare above 32767") << head + "駅,1,100,32768\n" << 2 << 4 << "16 bits";
    QTest::newRow("ticket below -32768") << head + "駅,-32769\n" << 2 << 2 << "16 bits";
    QTest::newRow("a very long number") << head + "駅,1,99999999999999999999\n" << 2 << 3 << "16 bits";
    QTest::newRow("fare with a fraction") << head + "駅,1,210.5\n" << 2 << 3 << "whole number";
    QTest::newRow("fare that is text") << head + "駅,1,abc\n" << 2 << 3 << "whole number";
    QTest::newRow("a 153rd column") << head + "駅,1" + QByteArray(",0").repeated(150) + ",5\n"
                                    << 2 << 153 << "152 columns";
    // trimmed() takes the LF off the header so that the extra name joins the same line as column
    // 153.
    QTest::newRow("a header of 153 columns") << header().trimmed().toUtf8() + ",余り\n駅,1\n"
                                             << 1 << 153 << "152 columns";
    // Two filled columns and a million commas put the 5 in column 2 + 1000000 = 1000002. The empty
    // columns before it are allowed, so the error must point at the 5 itself and not at column
    // 153.
    QTest::newRow("a 153rd column after a million empty ones")
        << head + "駅,1" + QByteArray(",").repeated(1000000) + "5\n"
        << 2 << 1000002 << "152 columns";
    QTest::newRow("wave dash that would come back as a full-width tilde") << head + "東京〜大阪,1\n"
                                                                          << 2 << 1 << "U+301C";
    QTest::newRow("minus sign that would come back as a full-width hyphen") << head + "3−1番,1\n" << 2 << 1 << "U+2212";
    QTest::newRow("quote never closed") << head + "駅,1\n\"北口,2\n駅,3\n" << 3 << 1 << "never closed";
    QTest::newRow("line break in a quoted name") << head + "駅,1\n\"上り\n下り\",2\n" << 3 << 1 << "U+000A";
    QTest::newRow("tab in a name") << head + "駅\t前,1\n" << 2 << 1 << "U+0009";
    QTest::newRow("text after a closing quote") << head + "\"北\"口,2\n" << 2 << 1 << "closing quote";
    QTest::newRow("no header line") << QByteArray("駅,1,210\n") << 1 << 0 << "header";
    QTest::newRow("a first line of a name only is no header") << QByteArray("駅\n本町,2\n") << 1 << 0 << "header";
    QTest::newRow("empty file") << QByteArray() << 1 << 0 << "header";
    QTest::newRow("302 stops: the line of stop 302") << numberedStops(302) << 303 << 0 << "at most 301 stops";
    QTest::newRow("one stop") << head + "駅,1,210\n" << 2 << 0 << "at least 2";
    QTest::newRow("header only") << head << 1 << 0 << "holds 0 stop(s)";
    // The CP932 bytes of the name are no valid UTF-8. The message has to mention cp932, the other
    // encoding the reader knows.
    QTest::newRow("bytes that are not UTF-8") << head + "駅,1\n" + Cp932::fromUnicode("東京駅") + ",2\n"
                                              << 3 << 0 << "cp932";
}

void Hy3ToolTest::refusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, says);
    // The place is compared exactly, but the message only by a fragment, so its wording can change
    // as long as it keeps the part that tells the reason.
    try {
        FareCsv::parse(csv, FareCsv::Encoding::Utf8);
        QFAIL("the CSV must be refused");
    } catch (const FareCsv::Error& e) {
        QCOMPARE(e.line, line);
        QCOMPARE(e.column, column);
        QVERIFY2(e.message.contains(says), qPrintable(e.message));
    }
}

// The smallest and largest routes accepted; refusals_data() holds their neighbours, 1 and 302
// stops.
void Hy3ToolTest::stopCountsTheBoardTakes_data()
{
    QTest::addColumn<int>("stops");
    QTest::newRow("2 stops") << 2;
    QTest::newRow("301 stops") << 301;
}

void Hy3ToolTest::stopCountsTheBoardTakes()
{
    QFETCH(int, stops);
    QCOMPARE(FareCsv::parse(numberedStops(stops), FareCsv::Encoding::Utf8).size(), stops);
}

void Hy3ToolTest::formatQuotesOnlyWhereNeeded()
{
    // Fares is indexed from 0, so Fares[0] is Fare(1) and Fares[149] is Fare(150). That leaves 148
    // zeros between the 210 and the 2 in the expected line.
    FareRec plain{QStringLiteral("市役所前"), 3, {}};
    plain.Fares[0] = 210;
    plain.Fares[149] = 2;
    FareRec odd{QStringLiteral("北口,\"A\""), -1, {}};
    const QByteArray csv = FareCsv::format({plain, odd}, FareCsv::Encoding::Utf8);
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 4); // header, two stops, and the empty rest after the last LF
    QCOMPARE(lines[0], header().trimmed().toUtf8());
    QCOMPARE(lines[1], "市役所前,3,210" + QByteArray(",0").repeated(148) + ",2");
    // A name with a comma or a quote is wrapped in quotes, and each quote inside is doubled. The
    // closing quote of the name follows the doubled one, which gives three in a row.
    QCOMPARE(lines[2], "\"北口,\"\"A\"\"\",-1" + QByteArray(",0").repeated(150));
    QCOMPARE(FareCsv::parse(csv, FareCsv::Encoding::Utf8), (QList<FareRec>{plain, odd}));
}

void Hy3ToolTest::cp932RoundTrip()
{
    const QByteArray utf8 = readAll(samplePath("40.csv"));
    const QList<FareRec> stops = FareCsv::parse(utf8, FareCsv::Encoding::Utf8);
    const QByteArray cp932 = FareCsv::format(stops, FareCsv::Encoding::Cp932);
    // Compares bytes, not stops, so 40.csv has to stay in exactly the form format() writes. A
    // needless pair of quotes in the sample would parse alike and still fail here.
    QCOMPARE(cp932, Cp932::fromUnicode(QString::fromUtf8(utf8)));
    QCOMPARE(FareCsv::parse(cp932, FareCsv::Encoding::Cp932), stops);
    // A spreadsheet's UTF-8 byte order mark is skipped.
    QCOMPARE(FareCsv::parse("\xEF\xBB\xBF" + utf8, FareCsv::Encoding::Utf8), stops);
}

// CP932 has more than one code for some characters. Each row gives the bytes read, the text they
// stand for and the one code written back: EE E0 and FB FC both read as 髙, and both are written as
// FB FC.
void Hy3ToolTest::cp932FormsWindowsWrites_data()
{
    QTest::addColumn<QByteArray>("name"); // as a CP932 CSV holds it
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written"); // the name's bytes in the fare file
    QTest::newRow("髙 as EE E0 (NEC-selected row)")
        << QByteArray("\xEE\xE0\x8B\xB4") << QStringLiteral("髙橋") << QByteArray("\xFB\xFC\x8B\xB4");
    QTest::newRow("髙 as FB FC (IBM row)")
        << QByteArray("\xFB\xFC\x8B\xB4") << QStringLiteral("髙橋") << QByteArray("\xFB\xFC\x8B\xB4");
    QTest::newRow("﨑 as ED 95") << QByteArray("\x90\xEC\xED\x95") << QStringLiteral("川﨑")
                                 << QByteArray("\x90\xEC\xFA\xB1");
    QTest::newRow("纊 as ED 40") << QByteArray("\xED\x40") << QStringLiteral("纊") << QByteArray("\xFA\x5C");
    QTest::newRow("￢ as EE F9") << QByteArray("\xEE\xF9") << QStringLiteral("\uFFE2") << QByteArray("\x81\xCA");
}

void Hy3ToolTest::cp932FormsWindowsWrites()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    // The name's bytes are joined in raw. Passing them through QString and back would replace the
    // very code under test with the one fromUnicode picks.
    const QByteArray csv = Cp932::fromUnicode(header()) + name + ",1,210\r\n";
    QList<FareRec> stops;
    try {
        stops = FareCsv::parse(csv + "\x93\x8C,2\r\n", FareCsv::Encoding::Cp932);
    } catch (const FareCsv::Error& e) {
        QFAIL(qPrintable(QStringLiteral("refused at %1:%2: %3").arg(e.line).arg(e.column).arg(e.message)));
    }
    QCOMPARE(stops.value(0).Chimei, text);
    const QByteArray hy3 = FareFile::encode(stops);
    // The first name begins at byte 4 of the fare file, after the two bytes of the stop count and
    // two more bytes of the first record.
    QCOMPARE(hy3.mid(4, written.size()), written);
    // A lone lead byte is still refused.
    try {
        FareCsv::parse(csv + "\x93,2\r\n", FareCsv::Encoding::Cp932);
        QFAIL("a lone lead byte must be refused");
    } catch (const FareCsv::Error& e) {
        QCOMPARE(e.line, 3);
        QVERIFY2(e.message.contains(QStringLiteral("not valid CP932")), qPrintable(e.message));
    }
}

void Hy3ToolTest::samplesRoundTrip_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("route 12") << "12";
    QTest::newRow("route 40") << "40";
}

// Runs make on a sample CSV and dump on the result. Both directions are compared byte for byte, so
// each sample must be in the form dump prints, and its .hy3 must be made again whenever its CSV
// changes.
void Hy3ToolTest::samplesRoundTrip()
{
    QFETCH(QString, route);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = samplePath(route + ".csv");
    const QString made = dir.filePath(route + ".hy3");

    const Hy3toolRun make = runHy3tool({"make", csv, made});
    QCOMPARE(make.exitCode, 0);
    // An empty error output also rules out notes such as those dump gives for a route the board
    // cannot use.
    QCOMPARE(make.err, QString());
    // The .hy3 kept beside its source is the one the CSV makes.
    QCOMPARE(readAll(made), readAll(samplePath(route + ".hy3")));

    const Hy3toolRun dump = runHy3tool({"dump", made});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.err, QString());
    QCOMPARE(dump.out, readAll(csv));
}

void Hy3ToolTest::toolRefusesWithLineAndColumn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath("bad.csv");
    QVERIFY(writeFile(csv, header().toUtf8() + "駅,1,210\n市役所前,2,210,40000\n"));

    const QString fresh = dir.filePath("fresh.hy3");
    Hy3toolRun run = runHy3tool({"make", csv, fresh});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("line 3, column 4 (運賃2)"), qPrintable(run.err));
    QVERIFY2(run.err.contains("not written"), qPrintable(run.err));
    QVERIFY(!QFile::exists(fresh));

    // A refused make keeps the fare file that was there.
    const QString kept = dir.filePath("kept.hy3");
    const QByteArray before = readAll(samplePath("12.hy3"));
    QVERIFY(writeFile(kept, before));
    run = runHy3tool({"make", csv, kept});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readAll(kept), before);
}

void Hy3ToolTest::toolRefusesRoutesTheBoardCannotUse_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("says");
    QTest::newRow("302 stops") << 302 << "line 303: this is stop 302; the board's fare table holds at most 301 stops";
    QTest::newRow("1 stop") << 1 << "line 2: the file holds 1 stop(s); a route needs at least 2";
}

void Hy3ToolTest::toolRefusesRoutesTheBoardCannotUse()
{
    QFETCH(int, stops);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString csv = dir.filePath("route.csv");
    QVERIFY(writeFile(csv, numberedStops(stops)));
    const QString out = dir.filePath("25.hy3");
    // A good fare file is put in place first, so that the test can tell a refusal before writing
    // from one that has already emptied or replaced the output.
    const QByteArray before = readAll(samplePath("12.hy3"));
    QVERIFY(writeFile(out, before));
    const Hy3toolRun run = runHy3tool({"make", csv, out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(says) && run.err.contains("not written"), qPrintable(run.err));
    QCOMPARE(readAll(out), before);
}

void Hy3ToolTest::dumpNotesRoutesTheBoardCannotUse_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("note");
    QTest::newRow("no stops") << 0 << "holds no stops";
    QTest::newRow("1 stop") << 1 << "holds 1 stop; a route needs at least 2";
    QTest::newRow("302 stops") << 302 << "holds 302 stops; the board loads at most 301";
}

// The exit code stays 0 and the note goes to the error output, so the CSV on standard output holds
// only the header and the stops.
void Hy3ToolTest::dumpNotesRoutesTheBoardCannotUse()
{
    QFETCH(int, stops);
    QFETCH(QString, note);
    // Such files are made elsewhere; dump still shows them, with a note.
    QList<FareRec> records;
    for (int r = 1; r <= stops; ++r)
        records.append(FareRec{QStringLiteral("停留所%1").arg(r), qint16(r), {}});
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.hy3");
    QVERIFY(writeFile(path, FareFile::encode(records)));
    const Hy3toolRun run = runHy3tool({"dump", path});
    QCOMPARE(run.exitCode, 0);
    // The line count is the header plus at most 301 stops: 0 stops give 1 line, 1 stop gives 2,
    // and 302 stops give 302.
    QVERIFY2(run.err.contains("note: ") && run.err.contains(note), qPrintable(run.err));
    // A header line and the stops the board holds.
    QCOMPARE(run.out.count('\n'), std::min(stops, 301) + 1);
}

void Hy3ToolTest::dumpReadsNoMoreThanTheBoard()
{
    // A file that claims 32,767 stops of 65,535-byte names (2 GB, sparse beyond its first stops):
    // dump reads the 301 stops the board would, not the whole claim.
    QList<FareRec> records;
    // One record more than the board takes is really written, so that stop 302 is there to be left
    // out. The names are plain ASCII, so 65535 characters are 65535 bytes.
    for (int r = 1; r <= 302; ++r)
        records.append(FareRec{QString(65535, QLatin1Char('A')), qint16(r), {}});
    QByteArray bytes = FareFile::encode(records);
    // The count is stored low byte first: FF 7F is 0x7FFF = 32767 and replaces the 302 that
    // encode() wrote.
    bytes[0] = char(0xFF);
    bytes[1] = char(0x7F);
    QTemporaryDir dir;
    const QString path = dir.filePath("claims-32767.hy3");
    QVERIFY(writeFile(path, bytes));
    QFile sparse(path);
    // A record takes 304 bytes besides its name. Stretching the file to the full claimed size
    // keeps it from looking cut short. The product, 32767 * 65839 = 2157346513, does not fit in a
    // 32-bit int, hence qint64.
    QVERIFY(sparse.resize(2 + qint64(32767) * (304 + 65535)));
    const Hy3toolRun run = runHy3tool({"dump", path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("holds 32767 stops; the board loads at most 301 and refuses the route at stop 302"),
             qPrintable(run.err));
    QCOMPARE(run.out.count('\n'), 302);
}

void Hy3ToolTest::toolReportsDamagedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cut = dir.filePath("12.hy3");
    // Losing its last byte cuts the last record short. The message must name the 10th record, so
    // this test relies on sample 12 having ten stops.
    QVERIFY(writeFile(cut, readAll(samplePath("12.hy3")).chopped(1)));
    Hy3toolRun run = runHy3tool({"dump", cut});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("error 62") && run.err.contains(QStringLiteral("10件目")), qPrintable(run.err));
    // Nine records are still whole, but nothing of them may reach standard output: a partial CSV
    // could be taken for the complete route.
    QCOMPARE(run.out, QByteArray());

    run = runHy3tool({"dump", dir.filePath("missing.hy3")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot open"), qPrintable(run.err));
}

// Pairs both commands with each kind from HostileFiles::readerKinds(). Only a folder has a message
// of its own. The size limit is tested for make alone, as the row is about a CSV.
void Hy3ToolTest::toolRefusesInputsThatAreNotFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    for (const QString& command : {QStringLiteral("dump"), QStringLiteral("make")}) {
        for (const QString& kind : HostileFiles::readerKinds())
            QTest::newRow(qPrintable(command + u' ' + kind))
                << command << kind << (kind == QStringLiteral("folder") ? "is a folder" : "is not a regular file");
        QTest::newRow(qPrintable(command + QStringLiteral(" /dev/zero itself"))) << command << "/dev/zero"
                                                                                 << "is not a regular file";
    }
    QTest::newRow("make of a CSV over 16 MiB") << "make"
                                               << "huge"
                                               << "larger than 16 MiB";
}

void Hy3ToolTest::toolRefusesInputsThatAreNotFiles()
{
    // Each ends at once with a reason: a FIFO would hold the tool in open(), /dev/zero in read().
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString input = dir.filePath(command == QStringLiteral("dump") ? "12.hy3" : "12.csv");
    if (kind == QStringLiteral("/dev/zero"))
        input = kind;
    else if (kind == QStringLiteral("huge"))
        QVERIFY(writeFile(input, header().toUtf8() + QByteArray(16 * 1024 * 1024, '\n')));
    else if (!HostileFiles::make(kind, input))
        QSKIP("a device node can be made by root only");
    const QString out = dir.filePath("out.hy3");
    const Hy3toolRun run =
        runHy3tool(command == QStringLiteral("dump") ? QStringList{"dump", input} : QStringList{"make", input, out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
}

// The type column holds what must still be at the output path after the run. For the link that is
// S_IFLNK, the link itself and not the FIFO it leads to.
void Hy3ToolTest::toolLeavesSpecialOutputsAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("fifo") << "fifo" << int(S_IFIFO);
    QTest::newRow("link to a fifo") << "link to a fifo" << int(S_IFLNK);
    QTest::newRow("device node made by the test") << "device node" << int(S_IFCHR);
}

void Hy3ToolTest::toolLeavesSpecialOutputsAlone()
{
    // `make x.csv /dev/null` run as root used to replace /dev/null with a regular file; the test
    // makes its own node with the numbers of /dev/null instead of touching the system's.
    QFETCH(QString, kind);
    QFETCH(int, type);
    QTemporaryDir dir;
    const QString out = dir.filePath("null");
    if (!HostileFiles::make(kind, out))
        QSKIP("a device node can be made by root only");
    const Hy3toolRun run = runHy3tool({"make", samplePath("12.csv"), out});
    QCOMPARE(run.exitCode, 1);
    // The message names the path as it was given, also when that path is a link.
    QVERIFY2(run.err.contains(out + QStringLiteral(": is not a regular file")), qPrintable(run.err));
    QCOMPARE(int(HostileFiles::typeOf(out)), type);

    // A link to a regular file writes that file and stays a link.
    const QString real = dir.filePath("real.hy3");
    const QString link = dir.filePath("12.hy3");
    // The old content differs from what make writes, so the comparison below proves that the write
    // went through the link.
    QVERIFY(writeFile(real, "old"));
    QVERIFY(QFile::link(real, link));
    QCOMPARE(runHy3tool({"make", samplePath("12.csv"), link}).exitCode, 0);
    QCOMPARE(readAll(real), readAll(samplePath("12.hy3")));
    QCOMPARE(int(HostileFiles::typeOf(link)), int(S_IFLNK));
}

void Hy3ToolTest::makeReadsCrOnlyLineEnds()
{
    // Old Mac spreadsheets end lines with CR alone: make used to see one line, write a route
    // without stops and exit 0.
    QTemporaryDir dir;
    QByteArray csv = readAll(samplePath("12.csv"));
    // Makes sure the sample has several lines; with none to convert, the test would pass without
    // testing CR at all.
    QVERIFY(csv.count('\n') > 3);
    // CRLF is reduced to LF first. Turning LF into CR directly would make CR CR out of each CRLF,
    // an extra empty line after every stop.
    csv.replace("\r\n", "\n").replace('\n', '\r');
    QVERIFY(writeFile(dir.filePath("cr.csv"), csv));
    const QString out = dir.filePath("12.hy3");
    const Hy3toolRun run = runHy3tool({"make", dir.filePath("cr.csv"), out});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(out), readAll(samplePath("12.hy3")));
}

// The limit passed to runHy3tool stands in for the full disk. In CP932 the name 停留所5 takes 7
// bytes, so its record is 304 + 7 = 311 bytes; five of them and the 2-byte count make 1557 bytes,
// past the 1024 allowed.
void Hy3ToolTest::makeOnAFullDisk_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<qint64>("limit");
    // A stop record is about 310 bytes; QFileDevice's buffer holds 16 KiB.
    QTest::newRow("5 stops (1.5 KiB) past 1 KiB") << 5 << qint64(1024);
    // 5 and 40 stops fit in the buffer, so the failure may show only once it is flushed. 100 stops
    // overflow it, so a write can fail before the last stop.
    QTest::newRow("40 stops (12 KiB) past 8 KiB") << 40 << qint64(8192);
    QTest::newRow("100 stops (30 KiB, more than a buffer) past 20 KiB") << 100 << qint64(20480);
}

void Hy3ToolTest::makeOnAFullDisk()
{
    QFETCH(int, stops);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray csv = numberedStops(stops);
    const QString csvPath = dir.filePath("route.csv");
    QVERIFY(writeFile(csvPath, csv));

    // The good file already there stays whole.
    const QString out = dir.filePath("25.hy3");
    const QByteArray good = readAll(samplePath("12.hy3"));
    QVERIFY(writeFile(out, good));
    Hy3toolRun run = runHy3tool({"make", csvPath, out}, limit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("cannot write %1: File too large; nothing written").arg(out)),
             qPrintable(run.err));
    QCOMPARE(readAll(out), good);
    // Listing hidden files too means that a temporary file left behind by the failed write would
    // be found, even under a name starting with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"25.hy3", "route.csv"}));

    // A new file that cannot be written whole is not made.
    const QString fresh = dir.filePath("26.hy3");
    run = runHy3tool({"make", csvPath, fresh}, limit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(!QFile::exists(fresh));

    // With room for it, the same command writes the whole file.
    run = runHy3tool({"make", csvPath, out}, 1 << 20);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(out), FareFile::encode(FareCsv::parse(csv, FareCsv::Encoding::Utf8)));
}

// A mistake in the command line ends with 2, apart from the 1 that the other tests expect for
// refused input or a failed write.
void Hy3ToolTest::toolUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("--help explains both commands") << QStringList{"--help"} << 0 << "hy3tool make";
    QTest::newRow("no command") << QStringList{} << 2 << "no command";
    QTest::newRow("unknown command") << QStringList{"convert", "a.csv"} << 2 << "unknown command";
    QTest::newRow("make without output") << QStringList{"make", "a.csv"} << 2 << "make takes";
    QTest::newRow("unknown encoding") << QStringList{"dump", "--encoding", "latin1", "a.hy3"} << 2
                                      << "unknown encoding";
}

void Hy3ToolTest::toolUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    const Hy3toolRun run = runHy3tool(args);
    QCOMPARE(run.exitCode, exitCode);
    // Help that was asked for is looked for on standard output, complaints on the error output.
    const QString text = exitCode == 0 ? QString::fromUtf8(run.out) : run.err;
    QVERIFY2(text.contains(says), qPrintable(text));
}

void Hy3ToolTest::readmeShowsTheWholeHelp()
{
    // An installed user reads the tool's manual in the README (or with --help): they must agree.
    const Hy3toolRun run = runHy3tool({"--help"});
    QCOMPARE(run.exitCode, 0);
    // The README is expected in the folder above the samples. readAll's result is checked for
    // being empty first, so that a missing file is not reported as a difference in the text.
    const QByteArray readme = readAll(samplePath("../README.md"));
    QVERIFY(!readme.isEmpty());
    // The help must fill the whole code block, from the line after the opening fence to the
    // closing one, so a changed option text needs the same change in the README.
    QVERIFY2(readme.contains("```\n" + run.out + "```\n"), "README.md does not show hy3tool --help as it is");
}

// The guiless main creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(Hy3ToolTest)
#include "tst_hy3tool.moc"

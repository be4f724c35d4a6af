// The ticket plug-in file: what it declares, what is refused, and the barcodes it may print.
#include <QTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "formats/Barcode.h"
#include "formats/TicketPlugin.h"
#include "support/FixtureFiles.h"
#include "support/HostileFiles.h"
#include "support/TicketPluginFiles.h"

namespace {

using FixtureFiles::writeFile;
using TicketPluginFiles::minimalPlugin;
using TicketPluginFiles::samplePath;
using TicketPluginFiles::toJson;

// The inode number tells whether a path still names the same file after it was written to. A
// failed stat gives 0, so two failed calls would compare equal; the one test using this asks only
// after a write that succeeded.
ino_t inodeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Elements of one barcode written as n/w per element, for readable expectations.
QString shape(const std::vector<int>& elements)
{
    // Only a width of 1 reads as n; any other width reads as w, so the expectations fix the
    // pattern of a barcode and not the ratio of wide to narrow. An empty list gives an empty
    // string, which is what the refused rows expect.
    QString s;
    for (int e : elements)
        s += e == 1 ? u'n' : u'w';
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named like another with _data added
// fills a table first, and the other then runs once per row, so the two names of a pair must
// change together.
class TicketPluginTest : public QObject
{
    Q_OBJECT

private slots:
    void infoOfTheDescribedExample();
    void samplesLoad_data();
    void samplesLoad();
    void refusals_data();
    void refusals();
    void fileRefusals();
    void specialFilesAreNoPlugins_data();
    void specialFilesAreNoPlugins();
    void keptUntilTheFileChanges();
    void keptFileWrittenOverInPlace_data();
    void keptFileWrittenOverInPlace();
    void itf_data();
    void itf();
    void nw7_data();
    void nw7();
};

// Fixes the numbers that info() draws from the minimal plug-in, with flags given as 0 or 1. Other
// tests build on them: two barcodes, a highest route of 999, stops 1 to 99, no stop name and no
// companies.
void TicketPluginTest::infoOfTheDescribedExample()
{
    const auto plugin = TicketPlugin::parse(toJson(minimalPlugin()));
    QVERIFY(plugin);
    const PlgInfo i = plugin->info();
    QCOMPARE(i[PlgInfo::Unused], 0);
    QCOMPARE(i[PlgInfo::Width], 100);
    QCOMPARE(i[PlgInfo::Height], 50);
    QCOMPARE(i[PlgInfo::PrintsDate], 1);
    QCOMPARE(i[PlgInfo::PrintsTime], 0);
    QCOMPARE(i[PlgInfo::PrintsRoute], 1);
    QCOMPARE(i[PlgInfo::PrintsStopName], 0);
    QCOMPARE(i[PlgInfo::PrintsBarcode], 1);
    QCOMPARE(i[PlgInfo::BarcodeCount], 2);
    QCOMPARE(i[PlgInfo::MaxRoute], 999);
    QCOMPARE(i[PlgInfo::RouteScheme], 1);
    QCOMPARE(i[PlgInfo::FirstStop], 1);
    QCOMPARE(i[PlgInfo::LastStop], 99);
    QCOMPARE(i[PlgInfo::CompanyCount], 0);
}

void TicketPluginTest::samplesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("companies");
    QTest::addColumn<int>("barcodes");
    // The figures describe the sample files themselves, so a change to a sample needs the same
    // change here.
    QTest::newRow("plain") << "plain.4SP" << 220 << 0 << 0;
    QTest::newRow("rich") << "rich.4SP" << 232 << 2 << 2;
}

void TicketPluginTest::samplesLoad()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, companies);
    QFETCH(int, barcodes);
    QString error;
    const auto plugin = TicketPlugin::load(samplePath(file), &error);
    // The reason given by load is printed when a sample is refused, which a bare check would hide.
    QVERIFY2(plugin, qPrintable(error));
    QCOMPARE(plugin->width, width);
    QCOMPARE(plugin->companies.size(), companies);
    QCOMPARE(plugin->barcodeCount, barcodes);
    QVERIFY(!plugin->remarks.isEmpty());
}

void TicketPluginTest::refusals_data()
{
    QTest::addColumn<QByteArray>("json");
    // Rows made through this helper start from a fresh copy of a plug-in that is accepted and
    // change one thing, so a refusal can be put down to that change and nothing carries over to
    // the next row.
    auto with = [](const std::function<void(QJsonObject&)>& change) {
        QJsonObject o = minimalPlugin();
        change(o);
        return toJson(o);
    };
    // The first three rows stop at different depths: text that is no JSON, JSON whose top level is
    // no object, and an object that lacks the plug-in's format mark.
    QTest::newRow("malformed JSON") << QByteArray("{\"format\": ");
    QTest::newRow("a JSON list") << QByteArray("[1, 2]");
    QTest::newRow("valid JSON, no plug-in") << QByteArray(R"({"name": "settings", "width": 10})");
    QTest::newRow("wrong format name") << with([](QJsonObject& o) { o["format"] = "other"; });
    QTest::newRow("unknown version") << with([](QJsonObject& o) { o["version"] = 2; });
    QTest::newRow("zero width") << with([](QJsonObject& o) { o["width"] = 0; });
    QTest::newRow("huge height") << with([](QJsonObject& o) { o["height"] = 100000; });
    // A valid JSON number, but no whole count of pixels; it must be refused and not rounded to 10
    // or 11.
    QTest::newRow("fractional width") << with([](QJsonObject& o) { o["width"] = 10.5; });
    QTest::newRow("no prints") << with([](QJsonObject& o) { o.remove("prints"); });
    QTest::newRow("barcode count differs from items") << with([](QJsonObject& o) {
        // toObject and toArray return copies, so here and in the rows below the changed part must
        // be put back into o. Without that last assignment the document would stay acceptable. The
        // minimal plug-in has two barcodes, hence a count of 3 contradicts its items.
        QJsonObject b = o["barcode"].toObject();
        b["count"] = 3;
        o["barcode"] = b;
    });
    QTest::newRow("last stop before first") << with([](QJsonObject& o) {
        QJsonObject b = o["barcode"].toObject();
        b["firstStop"] = 50;
        b["lastStop"] = 10;
        o["barcode"] = b;
    });
    QTest::newRow("unknown scheme") << with([](QJsonObject& o) {
        QJsonObject b = o["barcode"].toObject();
        b["scheme"] = "magic";
        o["barcode"] = b;
    });
    // The item is well formed and its box is valid; what is wrong is that the minimal plug-in does
    // not declare that it prints the stop name. An item has to agree with the declarations at the
    // top of the document.
    QTest::newRow("undeclared stop-name field") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "field"}, {"field", "stopName"}, {"box", QJsonArray{0, 0, 1, 1}}});
        o["items"] = items;
    });
    QTest::newRow("company field without companies") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "field"}, {"field", "company"}, {"box", QJsonArray{0, 0, 1, 1}}});
        o["items"] = items;
    });
    QTest::newRow("unknown item type") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "image"}, {"file", "/etc/passwd"}});
        o["items"] = items;
    });
    // A box is left, top, width and height, so three numbers leave the height open.
    QTest::newRow("box of three numbers") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "text"}, {"text", "x"}, {"box", QJsonArray{0, 0, 1}}});
        o["items"] = items;
    });
    QTest::newRow("bad colour") << with([](QJsonObject& o) { o["background"] = "white"; });
    // The list holds one entry, so it counts as one company, but a company without a name is
    // refused.
    QTest::newRow("empty company name") << with([](QJsonObject& o) { o["companies"] = QJsonArray{""}; });
}

void TicketPluginTest::refusals()
{
    QFETCH(QByteArray, json);
    QString error;
    // A refusal has two halves: no plug-in comes back, and a reason is written for the user.
    QVERIFY(!TicketPlugin::parse(json, &error));
    QVERIFY(!error.isEmpty());
}

void TicketPluginTest::fileRefusals()
{
    QTemporaryDir dir;
    // load is called without an error pointer here, so it has to cope with having nowhere to put
    // the reason.
    QVERIFY(!TicketPlugin::load(QString()));
    QVERIFY(!TicketPlugin::load(dir.filePath("missing.4SP")));
    QVERIFY(!TicketPlugin::load(dir.path())); // a folder
    QFile big(dir.filePath("big.4SP"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte above MaxFileBytes is the smallest size past the limit. The file is closed before
    // load is called, so that no bytes wait in the buffer and the full size is on disk.
    big.write(QByteArray(TicketPlugin::MaxFileBytes + 1, ' '));
    big.close();
    QVERIFY(!TicketPlugin::load(big.fileName()));
}

void TicketPluginTest::specialFilesAreNoPlugins_data()
{
    QTest::addColumn<QString>("kind");
    // The kinds come from the shared helper, so one added there is tried here with no change to
    // this table.
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TicketPluginTest::specialFilesAreNoPlugins()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.4SP"));
    // Skipping keeps the row visible in the results where the kind cannot be made, instead of
    // failing the test or passing it unrun.
    if (!HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    QString error;
    QVERIFY(!TicketPlugin::load(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!TicketPlugin::loadKept(path, &error));
    QVERIFY(!error.isEmpty());
}

void TicketPluginTest::keptUntilTheFileChanges()
{
    // The preview draws at every stop: the file is parsed once and again only when it changes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.4SP"));
    QVERIFY(writeFile(path, toJson(minimalPlugin())));
    // keptParses counts over the whole process, and earlier tests have called loadKept too, so
    // only differences mean anything: one more after the first file, two after the wider one,
    // three after the refused one.
    const int before = TicketPlugin::keptParses();
    const auto first = TicketPlugin::loadKept(path);
    QVERIFY(first);
    QCOMPARE(first->width, 100);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(TicketPlugin::loadKept(path), first);
    QCOMPARE(TicketPlugin::keptParses(), before + 1);

    QJsonObject wider = minimalPlugin();
    wider[QStringLiteral("width")] = 120;
    // Widths 100 and 120 take the same number of digits, so the file size does not give the change
    // away. The new file exists beside the old one before that is removed, hence the two have
    // different inodes.
    QVERIFY(writeFile(path + QStringLiteral(".new"), toJson(wider)));
    // QFile::rename does not write over an existing file, so the old one has to go first.
    QVERIFY(QFile::remove(path) && QFile::rename(path + QStringLiteral(".new"), path));
    const auto second = TicketPlugin::loadKept(path);
    QVERIFY(second);
    QCOMPARE(second->width, 120);
    QCOMPARE(TicketPlugin::keptParses(), before + 2);

    // A refused file keeps its reason while it stays as it is.
    QVERIFY(writeFile(path + QStringLiteral(".new"), "{}"));
    QVERIFY(QFile::remove(path) && QFile::rename(path + QStringLiteral(".new"), path));
    QString error;
    QVERIFY(!TicketPlugin::loadKept(path, &error));
    QVERIFY(error.contains(QStringLiteral("format")));
    // Emptied so that the reason checked next must come from the second call and is not left over
    // from the first.
    error.clear();
    QVERIFY(!TicketPlugin::loadKept(path, &error));
    QVERIFY(error.contains(QStringLiteral("format")));
    // Two refused calls cost one parse: the refusal is kept just as an accepted plug-in is.
    QCOMPARE(TicketPlugin::keptParses(), before + 3);
}

void TicketPluginTest::keptFileWrittenOverInPlace_data()
{
    // A file written over in place keeps its inode: its new size or its new time tells it apart.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("laterBySeconds");
    // Going from 100 to 1000 adds one digit and so one byte, while the time is put back. The other
    // row keeps three digits and moves the time by five seconds, so each row leaves one sign of
    // change.
    QTest::newRow("longer, the same time") << 1000 << 0;
    QTest::newRow("the same length, a later time") << 120 << 5;
}

void TicketPluginTest::keptFileWrittenOverInPlace()
{
    QFETCH(int, width);
    QFETCH(int, laterBySeconds);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.4SP"));
    QVERIFY(writeFile(path, toJson(minimalPlugin())));
    const auto first = TicketPlugin::loadKept(path);
    QVERIFY(first);
    QCOMPARE(first->width, 100);
    const qint64 sizeBefore = QFileInfo(path).size();
    const QDateTime timeBefore = QFileInfo(path).lastModified();
    const ino_t inodeBefore = inodeOf(path);

    QJsonObject changed = minimalPlugin();
    changed[QStringLiteral("width")] = width;
    QVERIFY(writeFile(path, toJson(changed)));
    QFile file(path);
    // setFileTime needs an open file. ReadWrite leaves the content in place, where WriteOnly alone
    // would empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(timeBefore.addSecs(laterBySeconds), QFileDevice::FileModificationTime));
    file.close();
    // These two lines check the set-up: the inode must be the old one, and the size must be equal
    // in the row with the later time and different in the other. Otherwise loadKept could notice
    // the change by a sign the row does not mean to test.
    QCOMPARE(inodeOf(path), inodeBefore);
    QCOMPARE(QFileInfo(path).size() == sizeBefore, laterBySeconds > 0);

    const auto second = TicketPlugin::loadKept(path);
    QVERIFY(second);
    QCOMPARE(second->width, width);
}

void TicketPluginTest::itf_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("expected");
    // Start nnnn; the pair 1,2: bars of 1 (wnnnw) interleaved with spaces of 2 (nwnnw); stop wnn.
    QTest::newRow("one pair") << "12"
                              << "nnnn"
                                 "wn"
                                 "nw"
                                 "nn"
                                 "nn"
                                 "ww"
                                 "wnn";
    // The 2 becomes 02, as digits are coded in pairs: bars of 0 (nnwwn) interleaved with spaces of
    // 2 (nwnnw) give nn, nw, wn, wn, nw.
    QTest::newRow("odd length gets a leading zero") << "2"
                                                    << "nnnn"
                                                       "nn"
                                                       "nw"
                                                       "wn"
                                                       "wn"
                                                       "nw"
                                                       "wnn";
    // One bad character refuses the whole text; coding only the 1 would print a barcode that reads
    // as something else.
    QTest::newRow("letters refused") << "1A"
                                     << "";
    QTest::newRow("empty refused") << ""
                                   << "";
}

void TicketPluginTest::itf()
{
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    QCOMPARE(shape(Barcode::encodeItf(digits)), expected);
}

void TicketPluginTest::nw7_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("expected");
    // The encoder adds the frame character A at both ends. A character has seven elements and a
    // narrow gap parts it from the next, so three characters come to 3 x 7 + 2 = 23 elements.
    QTest::newRow("A0A") << "0"
                         << "nnwwnwn"
                            "n"
                            "nnnnnww"
                            "n"
                            "nnwwnwn";
    QTest::newRow("signs") << "-$"
                           << "nnwwnwn"
                              "n"
                              "nnnwwnn"
                              "n"
                              "nnwwnnn"
                              "n"
                              "nnwwnwn";
    QTest::newRow("letters refused") << "12X"
                                     << "";
    // B is a start and stop character in NW-7, so inside the data a scanner could take it for the
    // end of the code.
    QTest::newRow("frame character inside refused") << "1B2"
                                                    << "";
}

void TicketPluginTest::nw7()
{
    QFETCH(QString, data);
    QFETCH(QString, expected);
    QCOMPARE(shape(Barcode::encodeNw7(data)), expected);
}

// The guiless main makes no GUI application, so nothing in these tests may need fonts, widgets or
// a display. The .moc is included because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TicketPluginTest)
#include "tst_ticketplugin.moc"

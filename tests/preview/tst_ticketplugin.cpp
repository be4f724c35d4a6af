/*
 * Follows a ticket plug-in from its JSON text to ink on a picture. The parser must accept the
 * samples and a small described plug-in and refuse variants with one fault each. From a parsed
 * plug-in the renderer makes field texts and barcode digits, and the encoders turn digits into
 * narrow and wide elements. The last tests go through the host interface, ResourceLibrary, which
 * takes a file path with each call and must leave the caller's widgets and picture alone when the
 * file is refused. The samples are found through the environment variable LUMI_SAMPLES, which has
 * to be set before the tests start.
 */
#include <QTest>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "preview/Barcode.h"
#include "preview/Fonts.h"
#include "preview/ResourceLibrary.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketRenderer.h"
#include "support/DocImages.h"

namespace {

QString samplePath(const QString& name)
{
    // When the variable is not set the path begins at /plugins, and the sample tests fail at
    // loading.
    return qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/plugins/") + name;
}

// A small valid plug-in; tests change one key at a time to see it refused.
QJsonObject minimalPlugin()
{
    // The parts depend on each other: count 2 matches the two barcode items, and the fields used
    // by the items agree with prints. Changing one part alone makes the plug-in invalid, which the
    // refusal rows rely on. A slip in this text would give an empty object, since object() returns
    // one when the JSON does not parse.
    return QJsonDocument::fromJson(R"({
        "format": "LumiBoard ticket plug-in", "version": 1, "width": 100, "height": 50,
        "prints": {"date": true, "route": true, "barcode": true},
        "barcode": {"count": 2, "maxRoute": 999, "scheme": "serial", "firstStop": 1, "lastStop": 99},
        "items": [
            {"type": "field", "field": "ticketNumber", "box": [0, 0, 50, 30]},
            {"type": "barcode", "kind": "ITF", "source": "routeAndStop", "box": [0, 30, 100, 10]},
            {"type": "barcode", "kind": "NW-7", "source": "ticketNumber", "box": [0, 40, 100, 10]}
        ]})")
        .object();
}

QByteArray toJson(const QJsonObject& o)
{
    // The layout does not matter to the parser; compact text keeps the test data short.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Elements of one barcode written as n/w per element, for readable expectations.
QString shape(const std::vector<int>& elements)
{
    QString s;
    // Anything other than 1 is written as wide. Refused data comes back without elements and so
    // gives an empty string.
    for (int e : elements)
        s += e == 1 ? u'n' : u'w';
    return s;
}

} // namespace

// QtTest calls initTestCase once before the other slots and runs each slot that has a _data
// partner once per row.
class TicketPluginTest : public QObject
{
    Q_OBJECT

private slots:
    // The substitutions must be in place before the first ticket is drawn, or the Japanese faces
    // would depend on the fonts of the machine.
    void initTestCase() { Fonts::installSubstitutions(); }
    void infoOfTheDescribedExample();
    void samplesLoad_data();
    void samplesLoad();
    void refusals_data();
    void refusals();
    void fileRefusals();
    void itf_data();
    void itf();
    void nw7_data();
    void nw7();
    void fieldTexts_data();
    void fieldTexts();
    void barcodeData_data();
    void barcodeData();
    void drawsWithinItsSize();
    void hostReportsAndDescribes();
    void hostRefusesLeaveThingsAlone();
};

void TicketPluginTest::infoOfTheDescribedExample()
{
    const auto plugin = TicketPlugin::parse(toJson(minimalPlugin()));
    QVERIFY(plugin);
    const PlgInfo i = plugin->info();
    QCOMPARE(i[PlgInfo::Unused], 0);
    QCOMPARE(i[PlgInfo::Width], 100);
    QCOMPARE(i[PlgInfo::Height], 50);
    QCOMPARE(i[PlgInfo::PrintsDate], 1);
    // The plug-in's prints object has no "time" and no "stopName"; a key left out counts as not
    // printed.
    QCOMPARE(i[PlgInfo::PrintsTime], 0);
    QCOMPARE(i[PlgInfo::PrintsRoute], 1);
    QCOMPARE(i[PlgInfo::PrintsStopName], 0);
    QCOMPARE(i[PlgInfo::PrintsBarcode], 1);
    QCOMPARE(i[PlgInfo::BarcodeCount], 2);
    QCOMPARE(i[PlgInfo::MaxRoute], 999);
    // The scheme is reported as a number: "serial" is 1.
    QCOMPARE(i[PlgInfo::RouteScheme], 1);
    QCOMPARE(i[PlgInfo::FirstStop], 1);
    QCOMPARE(i[PlgInfo::LastStop], 99);
    // There is no "companies" key, which is allowed and counts as none.
    QCOMPARE(i[PlgInfo::CompanyCount], 0);
}

void TicketPluginTest::samplesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("companies");
    QTest::addColumn<int>("barcodes");
    // The values are file, width, number of companies and number of barcodes.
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
    // Shows the loader's reason when a sample is refused.
    QVERIFY2(plugin, qPrintable(error));
    QCOMPARE(plugin->width, width);
    QCOMPARE(plugin->companies.size(), companies);
    QCOMPARE(plugin->barcodeCount, barcodes);
    QVERIFY(!plugin->remarks.isEmpty());
}

// Apart from the first three rows, which are raw text, each row is the valid plug-in with one part
// changed.
void TicketPluginTest::refusals_data()
{
    QTest::addColumn<QByteArray>("json");
    // Makes its own copy of the valid plug-in, so the rows stay independent of each other.
    auto with = [](const std::function<void(QJsonObject&)>& change) {
        QJsonObject o = minimalPlugin();
        change(o);
        return toJson(o);
    };
    // The text breaks off after the colon, so it is no JSON at all.
    QTest::newRow("malformed JSON") << QByteArray("{\"format\": ");
    QTest::newRow("a JSON list") << QByteArray("[1, 2]");
    // An object with a plausible width but without the format name is some other program's file.
    QTest::newRow("valid JSON, no plug-in") << QByteArray(R"({"name": "settings", "width": 10})");
    QTest::newRow("wrong format name") << with([](QJsonObject& o) { o["format"] = "other"; });
    QTest::newRow("unknown version") << with([](QJsonObject& o) { o["version"] = 2; });
    QTest::newRow("zero width") << with([](QJsonObject& o) { o["width"] = 0; });
    QTest::newRow("huge height") << with([](QJsonObject& o) { o["height"] = 100000; });
    // The parser must not round or cut this to a usable width.
    QTest::newRow("fractional width") << with([](QJsonObject& o) { o["width"] = 10.5; });
    QTest::newRow("no prints") << with([](QJsonObject& o) { o.remove("prints"); });
    QTest::newRow("barcode count differs from items") << with([](QJsonObject& o) {
        // JSON objects are handed out as copies, so the nested one is changed and then stored
        // back; without the last step the row would stay valid.
        QJsonObject b = o["barcode"].toObject();
        b["count"] = 3;
        o["barcode"] = b;
    });
    // Both stops are possible numbers, but the range from 50 to 10 is empty.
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
    // "stopName" is missing from prints, so an item may not use it even though its box is sound.
    QTest::newRow("undeclared stop-name field") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "field"}, {"field", "stopName"}, {"box", QJsonArray{0, 0, 1, 1}}});
        o["items"] = items;
    });
    // Without a list of companies there is nothing this field could print.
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
    // A box is given as four numbers, as in the valid plug-in; this one has three.
    QTest::newRow("box of three numbers") << with([](QJsonObject& o) {
        QJsonArray items = o["items"].toArray();
        items.append(QJsonObject{{"type", "text"}, {"text", "x"}, {"box", QJsonArray{0, 0, 1}}});
        o["items"] = items;
    });
    // A plain colour name is not accepted as a background.
    QTest::newRow("bad colour") << with([](QJsonObject& o) { o["background"] = "white"; });
    QTest::newRow("empty company name") << with([](QJsonObject& o) { o["companies"] = QJsonArray{""}; });
}

void TicketPluginTest::refusals()
{
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!TicketPlugin::parse(json, &error));
    // A refusal always has to come with a reason the program can show.
    QVERIFY(!error.isEmpty());
}

void TicketPluginTest::fileRefusals()
{
    QTemporaryDir dir;
    // These calls leave out the error argument, which load must accept when it refuses too.
    QVERIFY(!TicketPlugin::load(QString()));
    QVERIFY(!TicketPlugin::load(dir.filePath("missing.4SP")));
    QVERIFY(!TicketPlugin::load(dir.path())); // a folder
    QFile big(dir.filePath("big.4SP"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // The content is one byte longer than the limit.
    big.write(QByteArray(TicketPlugin::MaxFileBytes + 1, ' '));
    // Writes out what is still buffered, so that load sees the full size.
    big.close();
    QVERIFY(!TicketPlugin::load(big.fileName()));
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
    // The 2 becomes "02" because ITF encodes digits in pairs, the first in the bars and the second
    // in the spaces. 0 is nnwwn and 2 is nwnnw, which interleave to nn nw wn wn nw.
    QTest::newRow("odd length gets a leading zero") << "2"
                                                    << "nnnn"
                                                       "nn"
                                                       "nw"
                                                       "wn"
                                                       "wn"
                                                       "nw"
                                                       "wnn";
    QTest::newRow("letters refused") << "1A"
                                     << "";
    // Nothing to encode is refused; it is not padded to a pair of zeros.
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
    // The data is framed with A on both sides by the encoder. The lone n between the groups of
    // seven is the narrow gap between characters.
    QTest::newRow("A0A") << "0"
                         << "nnwwnwn"
                            "n"
                            "nnnnnww"
                            "n"
                            "nnwwnwn";
    // NW-7 also has signs among its characters. Four characters of seven elements with three gaps
    // make 31 elements.
    QTest::newRow("signs") << "-$"
                           << "nnwwnwn"
                              "n"
                              "nnnwwnn"
                              "n"
                              "nnwwnnn"
                              "n"
                              "nnwwnwn";
    // X does not belong to the characters of NW-7, so 12 is not encoded either.
    QTest::newRow("letters refused") << "12X"
                                     << "";
    // A to D frame an NW-7 code and may not occur inside it.
    QTest::newRow("frame character inside refused") << "1B2"
                                                    << "";
}

void TicketPluginTest::nw7()
{
    QFETCH(QString, data);
    QFETCH(QString, expected);
    QCOMPARE(shape(Barcode::encodeNw7(data)), expected);
}

// An empty format means that the key is left out of the item. A company of -1 means none chosen,
// otherwise it is an index from 0.
void TicketPluginTest::fieldTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("expected");
    // Dates with dashes are month first: 03-09 is 9 March and not 3 September.
    QTest::newRow("date mm-dd-yyyy") << "date"
                                     << "yyyy年M月d日" << 0 << "03-09-2025" << -1 << "2025年3月9日";
    QTest::newRow("date yyyy/mm/dd") << "date"
                                     << "yyyy年M月d日" << 0 << "2025/03/09" << -1 << "2025年3月9日";
    // A date in neither known form is not dropped; its text goes onto the ticket unchanged.
    QTest::newRow("date neither form is printed as given") << "date"
                                                           << "" << 0 << "sometime" << -1 << "sometime";
    // The time handed in is 08:07:42, so the format cuts off the seconds.
    QTest::newRow("time") << "time"
                          << "HH:mm" << 0 << "" << -1 << "08:07";
    // Ticket number 7 is filled with zeros to three digits.
    QTest::newRow("padded ticket number") << "ticketNumber"
                                          << "" << 3 << "" << -1 << "007";
    QTest::newRow("route") << "route"
                           << "" << 0 << "" << -1 << "40";
    QTest::newRow("company chosen") << "company"
                                    << "" << 0 << "" << 1 << "B社";
    QTest::newRow("no company chosen") << "company"
                                       << "" << 0 << "" << -1 << "";
    // An index past the two companies prints nothing and is no error.
    QTest::newRow("company past the list") << "company"
                                           << "" << 0 << "" << 5 << "";
}

// Adds the row's field item to the valid plug-in, parses the result and asks the renderer for the
// text of that one item. Going through the parser means that format and pad are read as they would
// be from a file.
void TicketPluginTest::fieldTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(int, pad);
    QFETCH(QString, date);
    QFETCH(int, company);
    QFETCH(QString, expected);
    TicketPlugin::Plugin plugin;
    plugin.companies = {QStringLiteral("A社"), QStringLiteral("B社")};
    QJsonObject item{{"type", "field"}, {"field", field}, {"box", QJsonArray{0, 0, 1, 1}}};
    QJsonObject doc = minimalPlugin();
    // Time is added to what the plug-in prints, because the parser refuses a field that is not
    // declared. The companies below are needed for the same reason.
    QJsonObject prints{{"date", true}, {"time", true}, {"route", true}, {"barcode", true}};
    doc["prints"] = prints;
    doc["companies"] = QJsonArray{"A社", "B社"};
    QJsonArray items = doc["items"].toArray();
    if (!format.isEmpty())
        item["format"] = format;
    item["pad"] = pad;
    // Appended last, so that back() finds it again after parsing.
    items.append(item);
    doc["items"] = items;
    QString error;
    const auto parsed = TicketPlugin::parse(toJson(doc), &error);
    QVERIFY2(parsed, qPrintable(error));
    // std::get throws when the last item is of another kind, so a wrong order of items does not go
    // unnoticed.
    const auto& fieldItem = std::get<TicketPlugin::FieldItem>(parsed->items.back());
    // The order is stop name, date, time, route 40, ticket number 7, stop position 3 and company.
    // The cast is needed because braces do not allow narrowing an int to int16_t.
    TicketRenderer::Fields values{
        QStringLiteral("市役所前"), date, QStringLiteral("08:07:42"), 40, 7, 3, int16_t(company)};
    QCOMPARE(TicketRenderer::fieldText(*parsed, fieldItem, values), expected);
}

void TicketPluginTest::barcodeData_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("expected");
    // Route 40 takes three digits and stop 3 takes two: 040 and 03 make 04003.
    QTest::newRow("serial") << 1 << 40 << 3 << "04003";
    // The text is one digit longer than in the serial scheme, with a 0 between 040 and 03.
    QTest::newRow("route and direction flag") << 2 << 40 << 3 << "040003";
    // 1000 is one above the maxRoute of 999. A barcode with a cut route would name another one, so
    // there is no text at all.
    QTest::newRow("route above the highest") << 1 << 1000 << 3 << "";
    // The plug-in's stops run from 1 to 99, so 100 gives no text either.
    QTest::newRow("stop outside the range") << 1 << 40 << 100 << "";
}

void TicketPluginTest::barcodeData()
{
    QFETCH(int, scheme);
    QFETCH(int, route);
    QFETCH(int, stop);
    QFETCH(QString, expected);
    auto plugin = TicketPlugin::parse(toJson(minimalPlugin()));
    QVERIFY(plugin);
    // Sets the scheme on the parsed plug-in directly, so one document serves both schemes; this is
    // why the result is not const here.
    plugin->routeScheme = static_cast<TicketPlugin::RouteScheme>(scheme);
    // Route and stop position are set; the other fields keep their defaults because this source
    // does not use them.
    TicketRenderer::Fields values;
    values.route = route;
    values.stopPosition = int16_t(stop);
    QCOMPARE(TicketRenderer::barcodeData(*plugin, TicketPlugin::BarcodeSource::RouteAndStop, values), expected);
}

// Draws each sample into a picture 20 pixels larger than the ticket both ways, then looks for
// stray marks outside and for enough ink inside.
void TicketPluginTest::drawsWithinItsSize()
{
    for (const QString& file : {QStringLiteral("plain.4SP"), QStringLiteral("rich.4SP")}) {
        const auto plugin = TicketPlugin::load(samplePath(file));
        QVERIFY(plugin);
        QImage image(plugin->width + 20, plugin->height + 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            // The inner block ends the painter before the picture is read.
            QPainter painter(&image);
            // Company 0 is the first of the rich sample. The plain one has no companies, so there
            // the index lies past the list.
            TicketRenderer::draw(
                painter, *plugin,
                {QStringLiteral("市役所前"), QStringLiteral("12-20-2026"), QStringLiteral("09:05:42"), 40, 12, 3, 0});
        }
        // Nothing outside the ticket is touched; inside there is ink on paper.
        QCOMPARE(image.pixelColor(plugin->width + 5, 5), QColor(Qt::green));
        // One point to the right of the ticket and one below it, each 5 pixels past the edge, must
        // still be green.
        QCOMPARE(image.pixelColor(5, plugin->height + 5), QColor(Qt::green));
        int dark = 0;
        for (int y = 0; y < plugin->height; ++y)
            for (int x = 0; x < plugin->width; ++x)
                dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
        QVERIFY2(dark > 500, qPrintable(file));
        // Cuts off the margin and doubles the size before the picture is kept under the sample's
        // name.
        QVERIFY(DocImages::keep(
            image.copy(0, 0, plugin->width, plugin->height).scaled(plugin->width * 2, plugin->height * 2),
            QStringLiteral("ticket-") + QFileInfo(file).baseName() + QStringLiteral(".png")));
    }
}

void TicketPluginTest::hostReportsAndDescribes()
{
    // With no other library installed this is the real Qt one.
    ResourceLibrary& host = ResourceLibrary::instance();
    PlgInfo info;
    // A value the plug-in does not have, so an entry the call failed to write would be noticed.
    info.value.fill(77);
    QCOMPARE(host.RB4_GetPlgInfo(samplePath("rich.4SP"), info), 1);
    QCOMPARE(info[PlgInfo::Unused], 0);
    QCOMPARE(info[PlgInfo::Width], 232);
    QCOMPARE(info[PlgInfo::CompanyCount], 2);

    QPlainTextEdit remarks;
    host.RB4_SetPlgComment(samplePath("rich.4SP"), &remarks);
    QVERIFY(remarks.toPlainText().contains(QStringLiteral("バーコード")));
    // The remarks must reach the text field with plain line feeds.
    QVERIFY(!remarks.toPlainText().contains(u'\r'));

    QComboBox companies;
    // An entry that is already there has to stay first; the two companies are added after it,
    // which makes three.
    companies.addItem(QStringLiteral("前から"));
    host.RB4_SetCorpAddList(samplePath("rich.4SP"), &companies);
    QCOMPARE(companies.count(), 3);
    QCOMPARE(companies.itemText(1), QStringLiteral("ルミ交通"));

    QImage ticket(232, 112, QImage::Format_RGB32);
    ticket.fill(Qt::white);
    // Here the date is in the form with slashes, and -1 stands for no company chosen.
    host.RB4_DrawSeiriken(samplePath("rich.4SP"), &ticket, QStringLiteral("市役所前"), QStringLiteral("2026/12/20"),
                          QStringLiteral("09:05:42"), 40, 12, 3, -1);
    int dark = 0;
    for (int y = 0; y < ticket.height(); ++y)
        for (int x = 0; x < ticket.width(); ++x)
            dark += qGray(ticket.pixel(x, y)) < 80 ? 1 : 0;
    QVERIFY(dark > 500);
}

void TicketPluginTest::hostRefusesLeaveThingsAlone()
{
    QTemporaryDir dir;
    QFile notPlugin(dir.filePath("settings.4SP"));
    QVERIFY(notPlugin.open(QIODevice::WriteOnly));
    notPlugin.write(R"({"name": "not a ticket"})");
    notPlugin.close();

    ResourceLibrary& host = ResourceLibrary::instance();
    // An empty path, a file that does not exist, and sound JSON that is no plug-in: each of the
    // four host calls must cope with all three.
    for (const QString& path : {QString(), dir.filePath("missing.4SP"), notPlugin.fileName()}) {
        PlgInfo info;
        info.value.fill(5);
        QCOMPARE(host.RB4_GetPlgInfo(path, info), 0);
        // The info is the exception to leaving things alone: it is reset to its default state, so
        // no old values look like those of a plug-in.
        QCOMPARE(info.value, PlgInfo{}.value);

        QPlainTextEdit remarks;
        // The text of the plug-in shown before must survive a refused one.
        remarks.setPlainText(QStringLiteral("前の説明"));
        host.RB4_SetPlgComment(path, &remarks);
        QCOMPARE(remarks.toPlainText(), QStringLiteral("前の説明"));

        QComboBox companies;
        host.RB4_SetCorpAddList(path, &companies);
        QCOMPARE(companies.count(), 0);

        QImage ticket(50, 50, QImage::Format_RGB32);
        ticket.fill(Qt::white);
        host.RB4_DrawSeiriken(path, &ticket, {}, {}, {}, 0, 0, 0, -1);
        // The centre stays white, so neither paper nor an error mark was drawn.
        QCOMPARE(ticket.pixelColor(25, 25), QColor(Qt::white));
    }
}

LUMI_TEST_MAIN_WITH_PICTURES(TicketPluginTest)
#include "tst_ticketplugin.moc"

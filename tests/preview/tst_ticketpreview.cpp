/*
 * Draws ticket plug-ins into images and checks the texts, the barcode data, the ink and the amount
 * of work. Documents are made by changing the minimal plug-in as JSON, go through
 * TicketPlugin::parse, and only then reach TicketRenderer. The last two tests take the path of the
 * program instead, handing file names to the RB4_ calls of the resource library. Ink is judged by
 * counting dark pixels, not by comparing stored pictures, so small differences in font rendering
 * do no harm. Text checks rely on the font substitutions, which are installed once before the
 * first test.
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

#include "formats/Barcode.h"
#include "formats/TicketPlugin.h"
#include "gui/Fonts.h"
#include "preview/ResourceLibrary.h"
#include "preview/TicketRenderer.h"
#include "support/DocImages.h"
#include "support/TicketPluginFiles.h"

namespace {

using TicketPluginFiles::minimalPlugin;
using TicketPluginFiles::samplePath;
using TicketPluginFiles::toJson;

} // namespace

class TicketPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once and before the others. Without the substitutions
    // the Japanese faces could resolve to other fonts, and the ink and width checks below would
    // measure those.
    void initTestCase() { Fonts::installSubstitutions(); }
    void fieldTexts_data();
    void fieldTexts();
    void barcodeData_data();
    void barcodeData();
    void drawsWithinItsSize();
    void largestAcceptedPluginDrawsWithinTheBudget();
    void shrinkingMeasuresFewTimes();
    void hostReportsAndDescribes();
    void hostRefusesLeaveThingsAlone();
};

void TicketPreviewTest::fieldTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("pad");
    QTest::addColumn<QString>("date");
    // An index into the companies counted from 0, with -1 for none chosen: 1 gives the second
    // name, and 5 lies past a list of two and gives an empty text, not an error.
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("expected");
    // The dashed form has the month first, so 03-09 is 9 March and must agree with 2025/03/09 in
    // the next row. Read day first it would come out as 3 September.
    QTest::newRow("date mm-dd-yyyy") << "date"
                                     << "yyyy年M月d日" << 0 << "03-09-2025" << -1 << "2025年3月9日";
    QTest::newRow("date yyyy/mm/dd") << "date"
                                     << "yyyy年M月d日" << 0 << "2025/03/09" << -1 << "2025年3月9日";
    QTest::newRow("date neither form is printed as given") << "date"
                                                           << "" << 0 << "sometime" << -1 << "sometime";
    // The value handed in is 08:07:42; the format leaves the seconds out.
    QTest::newRow("time") << "time"
                          << "HH:mm" << 0 << "" << -1 << "08:07";
    // The pad is the least number of digits, so 7 becomes 007, and a pad of 0 prints the route 40
    // as it is.
    QTest::newRow("padded ticket number") << "ticketNumber"
                                          << "" << 3 << "" << -1 << "007";
    QTest::newRow("route") << "route"
                           << "" << 0 << "" << -1 << "40";
    QTest::newRow("company chosen") << "company"
                                    << "" << 0 << "" << 1 << "B社";
    QTest::newRow("no company chosen") << "company"
                                       << "" << 0 << "" << -1 << "";
    QTest::newRow("company past the list") << "company"
                                           << "" << 0 << "" << 5 << "";
}

void TicketPreviewTest::fieldTexts()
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
    // A field item is refused unless the document declares it, and the minimal plug-in does not
    // print the time, so the fields these rows need are declared here. The barcode stays declared
    // because the document still has its barcode items.
    QJsonObject prints{{"date", true}, {"time", true}, {"route", true}, {"barcode", true}};
    doc["prints"] = prints;
    doc["companies"] = QJsonArray{"A社", "B社"};
    QJsonArray items = doc["items"].toArray();
    // With no format in the row the key is left out altogether, so the item takes whatever parse
    // puts there by default.
    if (!format.isEmpty())
        item["format"] = format;
    item["pad"] = pad;
    items.append(item);
    doc["items"] = items;
    QString error;
    const auto parsed = TicketPlugin::parse(toJson(doc), &error);
    QVERIFY2(parsed, qPrintable(error));
    // The item under test was appended last, so it is the last one after parsing too. std::get
    // throws if parse made some other kind of item of it.
    const auto& fieldItem = std::get<TicketPlugin::FieldItem>(parsed->items.back());
    // The values are given by position, so their order must follow the struct: 40 is the route and
    // 7 the ticket number that the rows expect.
    TicketRenderer::Fields values{
        QStringLiteral("市役所前"), date, QStringLiteral("08:07:42"), 40, 7, 3, int16_t(company)};
    QCOMPARE(TicketRenderer::fieldText(*parsed, fieldItem, values), expected);
}

void TicketPreviewTest::barcodeData_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("ticketNumber");
    QTest::addColumn<QString>("expected");
    // The enum values travel through the table as plain numbers and are cast back in the test.
    const int routeAndStop = int(TicketPlugin::BarcodeSource::RouteAndStop);
    const int ticket = int(TicketPlugin::BarcodeSource::TicketNumber);
    // Scheme 1 writes the route in three digits and the stop in two, so 40 and 3 give 040 and 03.
    // Scheme 2 gives six digits for the same journey.
    QTest::newRow("serial") << routeAndStop << 1 << 40 << 3 << 7 << "04003";
    QTest::newRow("route and direction flag") << routeAndStop << 2 << 40 << 3 << 7 << "040003";
    // The minimal plug-in allows routes up to 999 and stops from 1 to 99. Route 1000 and stop 100
    // are each one too high, and the answer is an empty text, never a shortened number.
    QTest::newRow("route above the highest") << routeAndStop << 1 << 1000 << 3 << 7 << "";
    QTest::newRow("stop outside the range") << routeAndStop << 1 << 40 << 100 << 7 << "";
    QTest::newRow("ticket number in three digits") << ticket << 1 << 40 << 3 << 7 << "007";
    // Three digits are a minimum: 1234 is kept whole, and a negative number means that there is no
    // ticket number to code.
    QTest::newRow("ticket number longer than three digits") << ticket << 1 << 40 << 3 << 1234 << "1234";
    QTest::newRow("no ticket number") << ticket << 1 << 40 << 3 << -1 << "";
}

void TicketPreviewTest::barcodeData()
{
    QFETCH(int, source);
    QFETCH(int, scheme);
    QFETCH(int, route);
    QFETCH(int, stop);
    QFETCH(int, ticketNumber);
    QFETCH(QString, expected);
    auto plugin = TicketPlugin::parse(toJson(minimalPlugin()));
    QVERIFY(plugin);
    // The scheme is changed after parsing, so one document serves the rows of both schemes.
    plugin->routeScheme = static_cast<TicketPlugin::RouteScheme>(scheme);
    TicketRenderer::Fields values;
    values.route = route;
    values.stopPosition = int16_t(stop);
    values.ticketNumber = int16_t(ticketNumber);
    QCOMPARE(TicketRenderer::barcodeData(*plugin, static_cast<TicketPlugin::BarcodeSource>(source), values), expected);
}

void TicketPreviewTest::drawsWithinItsSize()
{
    for (const QString& file : {QStringLiteral("plain.4SP"), QStringLiteral("rich.4SP")}) {
        const auto plugin = TicketPlugin::load(samplePath(file));
        QVERIFY(plugin);
        // The image is 20 pixels larger than the ticket to the right and below. The green there
        // shows any drawing that runs over the edge.
        QImage image(plugin->width + 20, plugin->height + 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            TicketRenderer::draw(
                painter, *plugin,
                {QStringLiteral("市役所前"), QStringLiteral("12-20-2026"), QStringLiteral("09:05:42"), 40, 12, 3, 0});
        }
        // Nothing outside the ticket is touched; inside there is ink on paper.
        QCOMPARE(image.pixelColor(plugin->width + 5, 5), QColor(Qt::green));
        QCOMPARE(image.pixelColor(5, plugin->height + 5), QColor(Qt::green));
        int dark = 0;
        for (int y = 0; y < plugin->height; ++y)
            for (int x = 0; x < plugin->width; ++x)
                dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
        // Grey below 80 counts as ink. More than 500 such pixels rule out a blank ticket without
        // tying the test to exact letter shapes.
        QVERIFY2(dark > 500, qPrintable(file));
        // The picture handed on is cut to the ticket, without the green margin, and drawn at twice
        // its size.
        QVERIFY(DocImages::keep(
            image.copy(0, 0, plugin->width, plugin->height).scaled(plugin->width * 2, plugin->height * 2),
            QStringLiteral("ticket-") + QFileInfo(file).baseName() + QStringLiteral(".png")));
    }
}

namespace {

// A plug-in of the given size that prints no barcode, its items to be given.
QJsonObject textPlugin(int width, int height)
{
    // The items of the minimal plug-in are still in the returned object, barcodes among them,
    // although the barcode section is gone. The callers here therefore replace the items before
    // parsing.
    QJsonObject o = minimalPlugin();
    o[QStringLiteral("width")] = width;
    o[QStringLiteral("height")] = height;
    o[QStringLiteral("prints")] = QJsonObject{{QStringLiteral("date"), true}};
    o.remove(QStringLiteral("barcode"));
    return o;
}

// A plug-in at the edge of every limit: 1,000 texts of 950 characters, each shrunk to fit from
// size 200, on a ticket of 1000 x 1000 pixels.
QByteArray largestPlugin()
{
    QJsonObject o = textPlugin(1000, 1000);
    QJsonArray items;
    const QString text = QString(950, u'駅');
    // Each box starts one pixel below the last and is 40 high, so the texts overlap and the lowest
    // boxes reach past the ticket's edge. Together they hold 1,000 x 950 = 950,000 characters.
    for (int i = 0; i < 1000; ++i)
        items.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                 {QStringLiteral("text"), text},
                                 {QStringLiteral("box"), QJsonArray{0, i, 1000, 40}},
                                 {QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), 200}}},
                                 {QStringLiteral("shrink"), true}});
    o[QStringLiteral("items")] = items;
    return toJson(o);
}

TicketRenderer::Work drawOn(QImage& image, const TicketPlugin::Plugin& plugin)
{
    // The painter is destroyed on return, so callers can read the image at once. The returned
    // counts tell how much was measured, painted and passed over.
    QPainter painter(&image);
    return TicketRenderer::draw(
        painter, plugin,
        {QStringLiteral("市役所前"), QStringLiteral("12-20-2026"), QStringLiteral("09:05:42"), 40, 12, 3, 0});
}

} // namespace

void TicketPreviewTest::largestAcceptedPluginDrawsWithinTheBudget()
{
    // It used to freeze the windows for most of a minute at every stop: each text was measured
    // once per pixel size on the way down from 200. The work is counted, not timed.
    QString error;
    const auto plugin = TicketPlugin::parse(largestPlugin(), &error);
    QVERIFY2(plugin, qPrintable(error));
    QImage image(1000, 1000, QImage::Format_RGB32);
    const TicketRenderer::Work work = drawOn(image, *plugin);
    // More than 900 of the 1,000 texts must be skipped, so fewer than 100 are drawn. A full search
    // may take nine measurements, as the next test allows, and so 40 leave room for only four of
    // them.
    QVERIFY(work.characters <= TicketRenderer::CharacterBudget);
    QVERIFY(work.skipped > 900);
    QVERIFY(work.measurements <= 40);
    // The first texts have their boxes at the top, so what is drawn before the budget runs out
    // lies in the upper 100 rows. Without this check a renderer that skipped everything would
    // pass.
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 1000; ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(dark > 100, "the texts within the budget are drawn");

    // 500 filled, rounded frames and 500 broad lines over the whole ticket: a quarter of a second
    // of filling, of which the pixel budget paints twenty tickets' worth.
    QJsonObject filled = textPlugin(1000, 1000);
    QJsonArray shapes;
    // A frame covers the whole ticket, 1000 x 1000 or one million pixels. If at least 980 of the
    // 1,000 shapes are skipped, at most 20 are painted.
    for (int i = 0; i < 500; ++i) {
        shapes.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("frame")},
                                  {QStringLiteral("box"), QJsonArray{0, 0, 1000, 1000}},
                                  {QStringLiteral("width"), 50},
                                  {QStringLiteral("radius"), 100},
                                  {QStringLiteral("fill"), QStringLiteral("#FF0000")}});
        shapes.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("line")},
                                  {QStringLiteral("from"), QJsonArray{0, 0}},
                                  {QStringLiteral("to"), QJsonArray{1000, 1000}},
                                  {QStringLiteral("width"), 50}});
    }
    filled[QStringLiteral("items")] = shapes;
    const auto shapesPlugin = TicketPlugin::parse(toJson(filled), &error);
    QVERIFY2(shapesPlugin, qPrintable(error));
    const TicketRenderer::Work painted = drawOn(image, *shapesPlugin);
    QVERIFY(painted.pixels <= TicketRenderer::PixelBudget);
    QVERIFY(painted.skipped >= 980);
    // The point lies inside the frame's border and far from the diagonal line, so it shows the
    // fill of a frame that was really painted.
    QCOMPARE(image.pixelColor(500, 100), QColor(Qt::red));

    // The samples, as real tickets are, draw whole.
    for (const QString& file : {QStringLiteral("plain.4SP"), QStringLiteral("rich.4SP")}) {
        const auto sample = TicketPlugin::load(samplePath(file));
        QVERIFY(sample);
        QImage ticket(sample->width, sample->height, QImage::Format_RGB32);
        const TicketRenderer::Work whole = drawOn(ticket, *sample);
        // The budgets must not touch ordinary tickets: nothing is skipped, and the two limits
        // below leave a margin for overlapping items, up to four times the ticket's area in
        // pixels.
        QCOMPARE(whole.skipped, 0);
        QVERIFY(whole.characters < 2000);
        // The cast comes first so that the product is worked out in 64 bits.
        QVERIFY(whole.pixels < 4 * qint64(sample->width) * sample->height);
    }
}

void TicketPreviewTest::shrinkingMeasuresFewTimes()
{
    // One text shrunk from 200: a binary search takes at most 9 measurements, and the size it
    // finds fits the box while the next size up would not.
    QJsonObject o = textPlugin(300, 200);
    // Eleven characters in a box 300 wide: on one line, with each as wide as the font size, 27 is
    // the largest size that fits, at 297 pixels. The width sets the limit here, not the height of
    // 200.
    const QString text = QStringLiteral("市役所前バスターミナル");
    o[QStringLiteral("items")] =
        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                               {QStringLiteral("text"), text},
                               {QStringLiteral("box"), QJsonArray{0, 0, 300, 200}},
                               {QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), 200}}},
                               {QStringLiteral("shrink"), true}}};
    QString error;
    const auto plugin = TicketPlugin::parse(toJson(o), &error);
    QVERIFY2(plugin, qPrintable(error));
    QImage image(300, 200, QImage::Format_RGB32);
    const TicketRenderer::Work work = drawOn(image, *plugin);
    // Eight halvings cover 256 sizes and so the range up to 200, which leaves one measurement more
    // within the limit of nine.
    QVERIFY2(work.measurements >= 2 && work.measurements <= 9, qPrintable(QString::number(work.measurements)));
    QCOMPARE(work.skipped, 0);
    // Ink reaches near both ends of the box: the size is the largest that fits, not a small one.
    int left = 300, right = -1;
    // left starts at 300 and right at -1, so an image without ink gives -301 and fails the check
    // below.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    QVERIFY2(right - left > 250, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
}

void TicketPreviewTest::hostReportsAndDescribes()
{
    ResourceLibrary& host = ResourceLibrary::instance();
    PlgInfo info;
    // Filled with a value that no field should have, so that a field the call leaves out would
    // show; even the unused one has to come back as 0.
    info.value.fill(77);
    QCOMPARE(host.RB4_GetPlgInfo(samplePath("rich.4SP"), info), 1);
    QCOMPARE(info[PlgInfo::Unused], 0);
    QCOMPARE(info[PlgInfo::Width], 232);
    QCOMPARE(info[PlgInfo::CompanyCount], 2);

    QPlainTextEdit remarks;
    host.RB4_SetPlgComment(samplePath("rich.4SP"), &remarks);
    QVERIFY(remarks.toPlainText().contains(QStringLiteral("バーコード")));
    // The text box must receive plain line feeds, whatever line ends the remarks have in the file.
    QVERIFY(!remarks.toPlainText().contains(u'\r'));

    QComboBox companies;
    // The entry already in the list stays first. The two companies are added behind it, which
    // makes three and puts the first company at index 1.
    companies.addItem(QStringLiteral("前から"));
    host.RB4_SetCorpAddList(samplePath("rich.4SP"), &companies);
    QCOMPARE(companies.count(), 3);
    QCOMPARE(companies.itemText(1), QStringLiteral("ルミ交通"));

    QImage ticket(232, 112, QImage::Format_RGB32);
    // Painted white first, so that the dark pixels counted below can come only from the drawing.
    ticket.fill(Qt::white);
    host.RB4_DrawSeiriken(samplePath("rich.4SP"), &ticket, QStringLiteral("市役所前"), QStringLiteral("2026/12/20"),
                          QStringLiteral("09:05:42"), 40, 12, 3, -1);
    int dark = 0;
    for (int y = 0; y < ticket.height(); ++y)
        for (int x = 0; x < ticket.width(); ++x)
            dark += qGray(ticket.pixel(x, y)) < 80 ? 1 : 0;
    QVERIFY(dark > 500);
}

void TicketPreviewTest::hostRefusesLeaveThingsAlone()
{
    QTemporaryDir dir;
    QFile notPlugin(dir.filePath("settings.4SP"));
    QVERIFY(notPlugin.open(QIODevice::WriteOnly));
    notPlugin.write(R"({"name": "not a ticket"})");
    // Closed before the host reads it, so that the text is on disk. It is valid JSON without the
    // plug-in's marks, unlike the other two paths, which name no readable file.
    notPlugin.close();

    ResourceLibrary& host = ResourceLibrary::instance();
    for (const QString& path : {QString(), dir.filePath("missing.4SP"), notPlugin.fileName()}) {
        PlgInfo info;
        // The record is the one thing that does change on a refusal: the fives must be gone and
        // the fields back at their defaults, so a caller never goes on with the figures of an
        // earlier plug-in.
        info.value.fill(5);
        QCOMPARE(host.RB4_GetPlgInfo(path, info), 0);
        QCOMPARE(info.value, PlgInfo{}.value);

        QPlainTextEdit remarks;
        // Remarks already shown stay when the new file is refused; the call must not clear the box
        // first.
        remarks.setPlainText(QStringLiteral("前の説明"));
        host.RB4_SetPlgComment(path, &remarks);
        QCOMPARE(remarks.toPlainText(), QStringLiteral("前の説明"));

        QComboBox companies;
        host.RB4_SetCorpAddList(path, &companies);
        QCOMPARE(companies.count(), 0);

        QImage ticket(50, 50, QImage::Format_RGB32);
        ticket.fill(Qt::white);
        // The ticket is given empty texts and zeros as well, so the refusal has to come before
        // anything is painted, background included.
        host.RB4_DrawSeiriken(path, &ticket, {}, {}, {}, 0, 0, 0, -1);
        QCOMPARE(ticket.pixelColor(25, 25), QColor(Qt::white));
    }
}

LUMI_TEST_MAIN_WITH_PICTURES(TicketPreviewTest)
#include "tst_ticketpreview.moc"

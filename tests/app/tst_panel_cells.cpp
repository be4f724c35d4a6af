#include <QTest>

#include "app/AppModules.h"
#include "app/CellSettings.h"
#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "app/frmCtl.h"
#include "app/mdlK51_000.h"
#include "clock/Clock.h"
#include "gui/Fonts.h"
#include "support/DocImages.h"
#include "support/FixedClock.h"
#include "support/QuietModules.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedResourceLibrary.h"
#include "text/BoardSize.h"
#include "widgets/M_Degit.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <optional>
#include <tuple>

Q_DECLARE_METATYPE(DigitValue)

// The fare cells on the panel: their start, the clock cells, and the cell-settings double-click.
class PanelCellsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once ahead of the tests, so the font substitutions are in place before any
    // panel draws.
    void initTestCase() { Fonts::installSubstitutions(); }

    void startUpBlanksTheCellsInTheBoardsFace();
    void clockTickWritesTheClockCells();
    void doubleClickSettings_data();
    void doubleClickSettings();
    void doubleClickWithoutUserSetOpensNothing();
    void cellDialogStoresWhatItLeft_data();
    void cellDialogStoresWhatItLeft();
    void cellsTakeEveryPixelOfTheirRectangle();
    void cellUpdateLeavesTheLabelsAlone();
    void layerShowsWhatTheCellsWouldPaint_data();
    void layerShowsWhatTheCellsWouldPaint();
    void renderLampTest();
};

namespace {

// Notes whether the console took input while the digit-settings dialog was open.
class SettingsLibrary : public ScriptedResourceLibrary
{
public:
    // Keeps a reference, so the panel has to outlive the library; the tests declare the panel
    // first.
    explicit SettingsLibrary(const Form1& panel) : m_panel(panel) {}
    // Stays empty until the dialog call arrives. Comparing it with optional(false) therefore fails
    // both when no dialog was opened and when the console was still enabled.
    std::optional<bool> consoleEnabled;
    // Samples the console before passing the call on to the scripted base, so the recorded state
    // is the one in force while the caller waits for its answer.
    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero) override
    {
        consoleEnabled = m_panel.console()->isEnabled();
        return ScriptedResourceLibrary::Call_dlg100(owner, keta, zeroMode, shift, fillZero);
    }

private:
    const Form1& m_panel;
};

// Order matters for brace initialisation: {1, 3, 1} is shift 1, fill-zero 3, zero mode 1. The
// dialog call takes zero mode first, then shift, then fill-zero.
struct Settings
{
    int16_t shift, fillZero, zeroMode;
};

Settings settingsOf(const M_Degit& cell)
{
    return {cell.Shift(), cell.FillZero(), cell.ZeroMode()};
}

bool operator==(const Settings& a, const Settings& b)
{
    return a.shift == b.shift && a.fillZero == b.fillZero && a.zeroMode == b.zeroMode;
}

// A new cell of the board's face with these settings showing `value`: what a panel cell must look like.
QImage expectedPicture(const Settings& s, const DigitValue& value)
{
    M_Degit cell;
    cell.setDegitStyle(1);
    cell.setShift(s.shift);
    cell.setFillZero(s.fillZero);
    cell.setZeroMode(s.zeroMode);
    cell.setValue(value);
    return cell.picture();
}

} // namespace

void PanelCellsTest::startUpBlanksTheCellsInTheBoardsFace()
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    for (int i = 1; i <= 120; ++i) {
        const M_Degit& cell = *panel.Degit[size_t(i)];
        QCOMPARE(cell.DegitStyle(), int16_t(1));
        QCOMPARE(cell.Value(), DigitValue(QString()));
        QCOMPARE(cell.Keta(), int16_t(4));
        QVERIFY(cell.UserSet());
        QVERIFY(cell.isVisible());
        QCOMPARE(cell.picture(), expectedPicture({0, 0, 0}, QString()));
    }
    QVERIFY(!panel.Degit[0]->isVisible());
    QCOMPARE(panel.Degit[0]->geometry(), QRect(140, 2, 52, 20));
    QCOMPARE(panel.Degit[0]->DegitStyle(), int16_t(0));
    for (size_t i = 0; i < 2; ++i) {
        QCOMPARE(panel.TimeDegit[i]->Keta(), int16_t(2));
        QVERIFY(!panel.TimeDegit[i]->isVisible());
    }
    QCOMPARE(panel.TimeDegit[0]->geometry(), QRect(363, 2, 26, 20));
    QCOMPARE(panel.TimeDegit[1]->geometry(), QRect(390, 2, 26, 20));
}

void PanelCellsTest::clockTickWritesTheClockCells()
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    panel.TimeDegit[1]->setFillZero(2);
    const FixedClock clock(QDateTime(QDate(2031, 4, 1), QTime(9, 5, 30)));
    Clock::install(&clock);
    QMetaObject::invokeMethod(panel.Timer1, "timeout");
    Clock::install(nullptr);
    QCOMPARE(panel.TimeDegit[0]->Value(), DigitValue(9.0));
    QCOMPARE(panel.TimeDegit[1]->Value(), DigitValue(5.0));
    // The minutes cell pads to "05" by its own setting.
    M_Degit minutes(M_Degit::InstanceProperties{.Keta = 2});
    minutes.resize(26, 20);
    minutes.setFillZero(2);
    minutes.setValue(5.0);
    QCOMPARE(panel.TimeDegit[1]->picture(), minutes.picture());
}

void PanelCellsTest::doubleClickSettings_data()
{
    // The value the scripted dialog returns. Just 1 counts as confirmed; 2 is there to show that a
    // nonzero result is not enough.
    QTest::addColumn<int>("result");
    QTest::addRow("confirmed copies to all cells") << 1;
    QTest::addRow("cancelled touches no other cell") << 0;
    QTest::addRow("other result touches no other cell") << 2;
}

void PanelCellsTest::doubleClickSettings()
{
    QFETCH(int, result);
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    // Different values and settings across the board, so a copy shows.
    for (int i = 1; i <= 120; ++i) {
        M_Degit& cell = *panel.Degit[size_t(i)];
        cell.setShift(int16_t(i % 2));
        cell.setZeroMode(int16_t(i % 3));
        cell.setValue(i % 5 == 0 ? DigitValue(QString()) : DigitValue(int16_t(i * 10)));
    }
    std::array<Settings, 121> before{};
    std::array<QImage, 121> pictures;
    for (size_t i = 1; i <= 120; ++i) {
        before[i] = settingsOf(*panel.Degit[i]);
        pictures[i] = panel.Degit[i]->picture();
    }

    SettingsLibrary library(panel);
    library.queueDlg100(result, /*zeroMode*/ 1, /*shift*/ 1, /*fillZero*/ 3);
    {
        ScopedResourceLibrary use(library);
        QTest::mouseDClick(panel.Degit[37], Qt::LeftButton, {}, QPoint(10, 10));
    }
    QCOMPARE(library.callNames(), QStringList({"Call_dlg100"}));
    QCOMPARE(library.calls().at(0).owner, panel.Degit[37]);
    QCOMPARE(library.consoleEnabled, std::optional<bool>(false));
    QVERIFY(panel.console()->isEnabled());

    const Settings chosen{1, 3, 1};
    for (size_t i = 1; i <= 120; ++i) {
        const M_Degit& cell = *panel.Degit[i];
        const DigitValue value = i % 5 == 0 ? DigitValue(QString()) : DigitValue(int16_t(i * 10));
        QCOMPARE(cell.Value(), value);
        if (result == 1) {
            QVERIFY2(settingsOf(cell) == chosen, qPrintable(QString("cell %1").arg(i)));
            QVERIFY2(cell.picture() == expectedPicture(chosen, value), qPrintable(QString("cell %1").arg(i)));
        } else if (i != 37) {
            QVERIFY2(settingsOf(cell) == before[i], qPrintable(QString("cell %1").arg(i)));
            QVERIFY2(cell.picture() == pictures[i], qPrintable(QString("cell %1").arg(i)));
        }
    }
}

void PanelCellsTest::doubleClickWithoutUserSetOpensNothing()
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    panel.Degit[5]->setUserSet(false);
    SettingsLibrary library(panel);
    // A confirming answer is queued all the same, so a dialog that did open would be recorded as a
    // call.
    library.queueDlg100(1, 1, 1, 3);
    {
        ScopedResourceLibrary use(library);
        QTest::mouseDClick(panel.Degit[5], Qt::LeftButton, {}, QPoint(10, 10));
    }
    QVERIFY(library.calls().isEmpty());
    QVERIFY(panel.console()->isEnabled());
}

void PanelCellsTest::cellDialogStoresWhatItLeft_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("fillZero");
    // FillZero 6 is more than the cell's positions: stored all the same.
    QTest::addRow("confirmed") << 1 << 0 << 6;
    // Not confirmed: the dialog leaves the values as they came.
    QTest::addRow("cancelled") << 2 << 2 << 0;
}

// The settings dialog the board opens for one cell: asked with the cell's digits and settings,
// what it leaves is stored in the cell as it is.
void PanelCellsTest::cellDialogStoresWhatItLeft()
{
    QFETCH(int, result);
    QFETCH(int, shift);
    QFETCH(int, fillZero);
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    M_Degit cell;
    cell.setZeroMode(1);
    cell.setShift(2);
    cell.setValue(int16_t(5));
    library.queueDlg100(result, /*zeroMode*/ 1, /*shift*/ 0, /*fillZero*/ 6);
    QCOMPARE(ShowSetDlg(cell), result);
    QCOMPARE(library.callNames(), QStringList{"Call_dlg100"});
    QCOMPARE(library.calls().at(0).owner, &cell);
    QCOMPARE(library.calls().at(0).args, (QVariantList{4, 1, 2, 0})); // Keta, then ZeroMode, Shift, FillZero on entry
    QVERIFY(settingsOf(cell) == (Settings{int16_t(shift), int16_t(fillZero), 1}));
}

void PanelCellsTest::cellsTakeEveryPixelOfTheirRectangle()
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    for (int i = 1; i <= BoardSize::CellCount; ++i) {
        // QRect corners are inclusive, so the points tested are the outermost pixels that still
        // belong to the cell. childAt returns the topmost child, which would be the label if it
        // lay over the cell there.
        const QRect cell = PanelLayout::cellRect(i);
        // The corners and the top row, where the label above may reach in.
        for (const QPoint& at : {cell.topLeft(), QPoint(cell.center().x(), cell.top()), cell.topRight(),
                                 cell.bottomLeft(), cell.bottomRight()})
            QVERIFY2(panel.childAt(at) == panel.Degit[size_t(i)],
                     qPrintable(QStringLiteral("cell %1 at %2,%3").arg(i).arg(at.x()).arg(at.y())));
    }
}

// The panel started and shown; returns the layer that paints the board's cells (nullptr if the
// panel was not shown or has none).
static QWidget* showWithCellLayer(Form1& panel)
{
    panel.startUp();
    if (!QTest::qWaitForWindowExposed(&panel))
        return nullptr;
    return panel.findChild<QWidget*>(QStringLiteral("DigitLayer"));
}

void PanelCellsTest::cellUpdateLeavesTheLabelsAlone()
{
    QuietModules modules;
    Form1 panel(modules);
    QWidget* layer = showWithCellLayer(panel);
    QVERIFY(layer);
    struct Painted : QObject
    {
        QHash<QObject*, int> count;
        QRegion region; // what the layer painted
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Counts per watched object, so one filter serves the labels and the layer. Returning
            // false lets the paint go on to the widget.
            if (event->type() == QEvent::Paint) {
                ++count[watched];
                region += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } painted;
    // Label 1 reaches a pixel into cell 1; label 19 does not reach cell 19.
    const std::array<int, 2> cells = {1, 19};
    for (int i : cells)
        panel.lblSeiriNum[size_t(i)]->installEventFilter(&painted);
    layer->installEventFilter(&painted);
    // Delivers the paints left over from showing the panel, then clears the tallies, so what
    // follows counts just the paints caused by the new values.
    QCoreApplication::processEvents();
    painted.count.clear();
    painted.region = QRegion();
    for (int i : cells)
        panel.Degit[size_t(i)]->setValue(int16_t(120 + i));
    // Keeps the event loop running until both cells are covered or the wait times out, since
    // setValue only schedules the paint.
    QTRY_VERIFY(painted.region.contains(panel.Degit[1]->geometry()) &&
                painted.region.contains(panel.Degit[19]->geometry()));
    // One paint for both rows.
    QCOMPARE(painted.count.value(layer), 1);
    // value() gives 0 for an object that was never counted, so a label without a paint needs no
    // entry.
    for (int i : cells)
        QCOMPARE(painted.count.value(panel.lblSeiriNum[size_t(i)]), 0);
}

// The cell layer paints the board exactly as the cells painting themselves would: the board
// grabbed as shown, then again with every cell painting itself and the layer hidden.
void PanelCellsTest::layerShowsWhatTheCellsWouldPaint_data()
{
    QTest::addColumn<QString>("state");
    for (const char* state : {"blank",
                              "lamp test",
                              "fares",
                              "own picture",
                              "colours",
                              "hidden labels",
                              "hidden cells",
                              "strip view",
                              "full screen",
                              "moved cell",
                              "moved label",
                              "a step",
                              "steps in turn",
                              "two steps before a paint",
                              "there and back before a paint",
                              "lamp test and back",
                              "labels changed",
                              "label over two rows",
                              "own picture after a paint",
                              "picture with alpha"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void PanelCellsTest::layerShowsWhatTheCellsWouldPaint()
{
    QFETCH(QString, state);
    QuietModules modules;
    Form1 panel(modules);
    QWidget* layer = showWithCellLayer(panel);
    QVERIFY(layer);
    auto eachCell = [&](auto&& f) {
        for (int i = 1; i <= 120; ++i)
            f(i, *panel.Degit[size_t(i)]);
    };
    if (state != QLatin1String("blank"))
        eachCell([](int i, M_Degit& cell) { cell.setValue(int16_t(100 + 10 * i)); });
    if (state == QLatin1String("lamp test"))
        eachCell([](int, M_Degit& cell) { cell.ResetDegit(true); });
    // After a paint of the window: the layer copies only what changed, the rest is there.
    auto afterPaint = [&](auto&& change) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        change();
    };
    if (state == QLatin1String("a step"))
        afterPaint(
            [&] { eachCell([](int i, M_Degit& cell) { cell.setValue(int16_t(90 + 10 * i + (i % 7) * 1000)); }); });
    // Each step changes a digit or two of every cell; the window shows the fares of two steps
    // before (or the same fares) when the board is painted.
    auto stepTo = [&](int stop) {
        eachCell([stop](int i, M_Degit& cell) { cell.setValue(int16_t(180 + 10 * (stop - i) + (i % 3) * 7)); });
    };
    if (state == QLatin1String("steps in turn"))
        for (int stop : {125, 126, 125, 127})
            afterPaint([&] { stepTo(stop); });
    if (state == QLatin1String("two steps before a paint"))
        afterPaint([&] {
            stepTo(126);
            stepTo(131);
        });
    if (state == QLatin1String("there and back before a paint")) {
        afterPaint([&] { stepTo(125); });
        afterPaint([&] {
            stepTo(126);
            stepTo(125);
        });
    }
    if (state == QLatin1String("lamp test and back")) {
        afterPaint([&] { eachCell([](int, M_Degit& cell) { cell.ResetDegit(true); }); });
        afterPaint(
            [&] { eachCell([](int i, M_Degit& cell) { cell.setValue(int16_t(i % 3 == 0 ? 0 : 100 + 10 * i)); }); });
    }
    if (state == QLatin1String("labels changed"))
        // Texts, a font, a colour and a place, after the panel showed the labels once.
        afterPaint([&] {
            for (int i = 1; i <= 120; i += 7)
                panel.lblSeiriNum[size_t(i)]->setText(QStringLiteral("%1A").arg(i));
            QFont font = panel.lblSeiriNum[3]->font();
            font.setPointSizeF(8);
            panel.lblSeiriNum[3]->setFont(font);
            QPalette palette = panel.lblSeiriNum[4]->palette();
            palette.setColor(QPalette::WindowText, QColor(0x80, 0xC0, 0xFF));
            panel.lblSeiriNum[4]->setPalette(palette);
            panel.lblSeiriNum[5]->move(panel.lblSeiriNum[5]->pos() + QPoint(4, 1));
            panel.lblSeiriNum[6]->setEnabled(false);
        });
    if (state == QLatin1String("label over two rows"))
        // Grown down to the row of labels below: the panel keeps both rows' texts as one piece.
        afterPaint([&] {
            QLabel* label = panel.lblSeiriNum[10];
            label->resize(label->width(), panel.lblSeiriNum[28]->geometry().bottom() - label->y() + 1);
        });
    if (state == QLatin1String("own picture") || state == QLatin1String("own picture after a paint")) {
        QImage picture(panel.size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        if (state == QLatin1String("own picture"))
            panel.setPicture(picture);
        else
            // The layer has shown the built-in picture's pixels under the cells until now.
            afterPaint([&] { panel.setPicture(picture); });
    }
    if (state == QLatin1String("picture with alpha")) {
        QImage picture(panel.size(), QImage::Format_ARGB32);
        picture.fill(QColor(40, 90, 160, 128));
        panel.setPicture(picture);
    }
    if (state == QLatin1String("colours"))
        eachCell([](int i, M_Degit& cell) {
            cell.setBackColor(0x00102030u * uint32_t(i % 5));
            cell.setDegitForeColor(0x0000FF00u + uint32_t(i));
        });
    if (state == QLatin1String("hidden labels"))
        for (int i = 1; i <= 120; i += 3)
            panel.lblSeiriNum[size_t(i)]->hide();
    if (state == QLatin1String("hidden cells"))
        for (int i : {1, 5, 18, 19, 60, 119, 120})
            panel.Degit[size_t(i)]->hide();
    if (state == QLatin1String("strip view"))
        panel.setView(BoardView::View::Strip);
    if (state == QLatin1String("full screen"))
        panel.setFullScreen(true, nullptr);
    if (state == QLatin1String("moved cell"))
        panel.Degit[7]->move(panel.Degit[7]->pos() + QPoint(3, 5));
    if (state == QLatin1String("moved label")) {
        // Into the gap between cells 2 and 3 and over the cells' row.
        QLabel* label = panel.lblSeiriNum[2];
        label->setText(QStringLiteral("■■■"));
        label->move(PanelLayout::cellRect(2).topRight() + QPoint(-20, 6));
    }
    QCoreApplication::processEvents();
    // What the window shows where the layer lies (the layer paints straight into the window's
    // memory, each change where it happened), what a grab paints afresh, and what the layer
    // paints through a painter that clips (there it leaves the copying to the painter).
    const QImage onScreen = panel.screen()->grabWindow(panel.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRegion layerShows = layer->isVisible() ? layer->mask() : QRegion();
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage painted(panel.size(), QImage::Format_RGB32);
    painted.fill(Qt::black);
    {
        QPainter p(&painted);
        p.setClipRect(painted.rect());
        panel.render(&p);
    }

    layer->hide();
    eachCell([](int, M_Degit& cell) {
        cell.setPaintLayer(nullptr);
        cell.update();
    });
    const QImage byCells = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The window shows the labels as they paint themselves, also where the panel drew their
    // texts (within its rounded outline, which a grab leaves out).
    const QRegion window = panel.mask().isEmpty() ? QRegion(byCells.rect()) : panel.mask();
    for (const auto& [what, image, where] :
         {std::tuple{"on screen", onScreen, window}, std::tuple{"grabbed", shown, QRegion(byCells.rect())},
          std::tuple{"through a clipping painter", painted, layerShows}}) {
        QCOMPARE(image.size(), byCells.size());
        int differ = 0;
        QPoint first;
        for (const QRect& rect : where)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (image.pixel(x, y) != byCells.pixel(x, y) && differ++ == 0)
                        first = QPoint(x, y);
        if (differ > 0)
            QFAIL(qPrintable(QStringLiteral("%1: %2 pixels differ, the first at %3,%4")
                                 .arg(QLatin1String(what))
                                 .arg(differ)
                                 .arg(first.x())
                                 .arg(first.y())));
    }
}

// The whole panel with every segment lit, as after a route set, and with a stop's fares; both
// are kept for the documentation.
void PanelCellsTest::renderLampTest()
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->ResetDegit(true);
    const QImage image = panel.grab().toImage();
    QCOMPARE(image.size(), QSize(Form1::WindowWidth, Form1::WindowHeight));
    // The top segment of cell 1's first position is lit.
    const QPoint top = panel.Degit[1]->pos() + QPoint(6, 1);
    // The point lies 6 pixels right of and 1 below the cell's corner; moving or resizing the
    // segments means adjusting it.
    QCOMPARE(image.pixelColor(top).rgb(), QColor(0xF8, 0xD2, 0x72).rgb());
    QVERIFY(DocImages::keep(image, "cell-panel-lamp.png"));

    // And a stop's fares: growing with the ticket number, zero (blank) from ticket 101 on.
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->setValue(int16_t(i <= 100 ? 160 + 10 * ((i * 7) % 41) : 0));
    // The factor 7 and the remainder by 41 spread the fares from 160 to 560 in tens: cell 1 shows
    // 230, cell 5 shows 510 and cell 6 shows 170.
    QVERIFY(DocImages::keep(panel.grab().toImage(), "cell-panel-fares.png"));
}

// The moc include has to stay because the Q_OBJECT class is defined in this source file rather
// than in a header.
LUMI_TEST_MAIN_WITH_PICTURES(PanelCellsTest)
#include "tst_panel_cells.moc"

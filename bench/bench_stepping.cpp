// Steps of the bus on the real panel and console, shown: a click on "データ送り" or "データ戻し" and
// the painting it causes, beside a click that does nothing in the same program: "データ戻し" at the
// first stop, where there is nowhere to go back to (the button still shows its press). Two routes: the sample route 40
// stepping between stops 1 and 2, and a route of 130 stops, each with its own ticket number, stepping between stops 125
// and 126, where every one of the 120 fare cells changes. Each benchmark waits until both windows are exposed and
// checks that every click reached its button, that each step moved the stop and the click that does nothing
// did not, and that the changed cells were painted (and, mid-route, that all 120 changed).
//
// The floor of a mid-route step on this display: the click that does nothing, with the board's window
// asked to paint exactly the region a mid-route step paints there, by a widget above the board that
// draws nothing. What it costs beyond the click is what any step pays that paints the board through
// Qt's backing store (the paint, the wait for the X server to have taken the last picture, and the
// server copying the region), with none of the cells' own work. The region is given three ways: as
// the step paints it (a band per row of cells), each cell apart, and one rectangle round them all.
#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/WrappingButton.h"
#include "app/frmCtl.h"
#include "clock/UserWait.h"
#include "data/FareFile.h"
#include "gui/MsgBox.h"
#include "widgets/M_Degit.h"

#include "ui_frmCtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "PaintCounter.h"
#include "QuietModules.h"

#include <benchmark/benchmark.h>

namespace {

// Route 99 in `folder`: 130 stops, stop r issues ticket r (up to 120) and ticket i pays
// 180 + 10 (r - i) at stop r, so each step changes the fare of every ticket issued.
void writeLongRoute(const QString& folder)
{
    QList<FareRec> stops;
    for (int r = 1; r <= 130; ++r) {
        FareRec stop{QStringLiteral("停留所%1").arg(r), qint16(std::min(r, 120)), {}};
        for (int i = 1; i <= std::min(r, 120); ++i)
            stop.Fares[size_t(i - 1)] = qint16(180 + 10 * (r - i));
        stops.append(stop);
    }
    QFile file(QDir(folder).filePath(QStringLiteral("99.hy3")));
    file.open(QIODevice::WriteOnly);
    file.write(FareFile::encode(stops));
}

enum class Click { Step, Nothing, NothingWithStepFlush };

// The floor's region: as a mid-route step paints it, each of the 120 cells apart, one rectangle.
enum FloorRegion { FloorAsTheStep, FloorCells, FloorBounds };

// One click on `button` and the painting it causes; kept out of line so a profiler can take
// the rounds alone (valgrind --tool=callgrind --toggle-collect='*clickAndPaint*').
[[gnu::noinline]] void clickAndPaint(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QApplication::processEvents();
}

// The route `route` set from stop 1 with the windows shown, stepped to stop `from`; then each
// round clicks (a step to the other stop of the pair, or nothing) and lets the windows paint.
void stepping(benchmark::State& state, const QString& folder, std::initializer_list<int> routeKeys, int from,
              Click click)
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    frmCtl& console = *panel.console();
    UserWait::setWaitHook([](int) {});
    MsgBox::setHook([](const QString&, int, const QString&) { return int(MsgBox::Ok); });
    // With the fare folder left empty the route is read from the current folder.
    QDir::setCurrent(folder);
    for (int key : routeKeys)
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    panel.show();
    console.show();
    if (!console.routeState().routeSet || !QTest::qWaitForWindowExposed(&panel) ||
        !QTest::qWaitForWindowExposed(&console)) {
        state.SkipWithError("the route was not set or the windows were not shown");
        return;
    }
    // CurIndex counts stops from 0.
    while (console.routeState().CurIndex + 1 < from)
        console.Command2_Click(1);
    QApplication::processEvents();
    // For the floor: the region of the board's window that a step from `from` paints, then back
    // to the first stop, where データ戻し does nothing.
    PaintCounter floorPainted;
    QRegion stepRegion;
    QWidget floorWidget(&panel);
    if (click == Click::NothingWithStepFlush) {
        QList<QWidget*> widgets = panel.findChildren<QWidget*>();
        widgets.append(&panel);
        std::vector<std::unique_ptr<PaintCounter>> counters;
        for (QWidget* widget : widgets) {
            counters.push_back(std::make_unique<PaintCounter>());
            widget->installEventFilter(counters.back().get());
        }
        QTest::qWait(200);
        for (auto& counter : counters)
            counter->count = 0;
        clickAndPaint(console.Command2[1]);
        for (size_t w = 0; w < counters.size(); ++w)
            if (counters[w]->count > 0)
                stepRegion += counters[w]->last.translated(widgets[w]->mapTo(&panel, QPoint(0, 0)));
        while (console.routeState().CurIndex > 0)
            console.Command2_Click(0);
        QApplication::processEvents();
        if (state.range(0) == FloorCells) {
            stepRegion = QRegion();
            for (int i = 1; i <= 120; ++i)
                stepRegion += panel.Degit[size_t(i)]->geometry();
        } else if (state.range(0) == FloorBounds) {
            stepRegion = stepRegion.boundingRect();
        }
        if (stepRegion.isEmpty()) {
            state.SkipWithError("the step painted nothing on the board");
            return;
        }
        // Above everything on the board and opaque: asked to paint, Qt paints this widget alone,
        // which draws nothing, and sends the server the region as the backing store holds it.
        floorWidget.setAttribute(Qt::WA_OpaquePaintEvent);
        floorWidget.setAttribute(Qt::WA_NoSystemBackground);
        floorWidget.setAttribute(Qt::WA_TransparentForMouseEvents);
        floorWidget.setGeometry(panel.rect());
        floorWidget.installEventFilter(&floorPainted);
        floorWidget.show();
        floorWidget.raise();
        QObject::connect(console.Command2[0], &QPushButton::clicked,
                         [&floorWidget, &stepRegion] { floorWidget.update(stepRegion); });
        state.counters["step_region_pixels"] = [&stepRegion] {
            double pixels = 0;
            for (const QRect& rect : stepRegion)
                pixels += double(rect.width()) * rect.height();
            return pixels;
        }();
        state.counters["step_region_rects"] = double(stepRegion.rectCount());
    }
    // The cells are painted in one pass by the board's cell layer: its paint events are counted,
    // and the last one must cover every cell the last step changed.
    PaintCounter painted;
    QWidget* cellLayer = panel.findChild<QWidget*>(QStringLiteral("DigitLayer"));
    if (!cellLayer) {
        state.SkipWithError("the board has no cell layer");
        return;
    }
    cellLayer->installEventFilter(&painted);
    std::array<DigitValue, 121> before;
    for (int i = 1; i <= 120; ++i)
        before[size_t(i)] = panel.Degit[size_t(i)]->Value();

    // Every click must reach its button (a disabled or hidden one takes none), and each round
    // must move the stop (a step) or leave it (the click that does nothing).
    long clicks = 0;
    for (QPushButton* button : console.Command2)
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // Exposes of the freshly shown windows (a window manager sends them late) are over before
    // the rounds, so the board's paints counted are those of the clicks.
    QTest::qWait(200);
    painted.count = 0;
    floorPainted.count = 0;

    // The button of the next click: 1 forward, 0 back.
    int next = click == Click::Step ? 1 : 0;
    long rounds = 0;
    long moved = 0;
    for (auto _ : state) {
        const int stopBefore = console.routeState().CurIndex;
        clickAndPaint(console.Command2[size_t(next)]);
        if (click == Click::Step)
            next = 1 - next;
        moved += console.routeState().CurIndex != stopBefore ? 1 : 0;
        ++rounds;
    }
    // After an odd number of steps the cells show the other stop of the pair.
    if (click == Click::Step && rounds % 2 == 0) {
        clickAndPaint(console.Command2[size_t(next)]);
    }
    int changed = 0;
    if (click == Click::Step)
        for (int i = 1; i <= 120; ++i)
            changed += panel.Degit[size_t(i)]->Value() != before[size_t(i)] ? 1 : 0;
    int unpainted = 0;
    if (click == Click::Step)
        for (int i = 1; i <= 120; ++i)
            unpainted += panel.Degit[size_t(i)]->Value() != before[size_t(i)] &&
                                 !painted.last.contains(panel.Degit[size_t(i)]->geometry())
                             ? 1
                             : 0;
    if (clicks < rounds)
        state.SkipWithError("a click did not reach its button");
    else if (click == Click::Step && moved != rounds)
        state.SkipWithError("a click on a stepping button did not step");
    else if (click == Click::Step && (painted.count == 0 || unpainted > 0))
        state.SkipWithError("the changed cells were not painted");
    else if (click == Click::Nothing && (moved != 0 || console.routeState().CurIndex + 1 != from))
        state.SkipWithError("the click that should do nothing stepped");
    else if (click == Click::NothingWithStepFlush && (moved != 0 || console.routeState().CurIndex != 0))
        state.SkipWithError("the click that should do nothing stepped");
    else if (click == Click::NothingWithStepFlush &&
             (floorPainted.count < rounds || !floorPainted.last.subtracted(stepRegion).isEmpty() ||
              !stepRegion.subtracted(floorPainted.last).isEmpty()))
        state.SkipWithError("the board was not asked to paint the step's region in every round");
    if (click == Click::Step)
        state.counters["cells_changed"] = changed;
    state.counters["board_paints_per_round"] = double(painted.count) / double(std::max<long>(1, rounds));
    UserWait::setWaitHook(nullptr);
    MsgBox::setHook(nullptr);
}

QString samples()
{
    return QDir(QStringLiteral(LUMI_SAMPLES_DIR)).absolutePath();
}

void BM_ClickThatDoesNothing(benchmark::State& state)
{
    stepping(state, samples(), {10, 4, 0, 11, 1}, 1, Click::Nothing);
}
BENCHMARK(BM_ClickThatDoesNothing)->Unit(benchmark::kMicrosecond);

void BM_Step_Stops1And2(benchmark::State& state)
{
    stepping(state, samples(), {10, 4, 0, 11, 1}, 1, Click::Step);
}
BENCHMARK(BM_Step_Stops1And2)->Unit(benchmark::kMicrosecond);

void BM_Step_MidRoute(benchmark::State& state)
{
    QTemporaryDir dir;
    writeLongRoute(dir.path());
    stepping(state, dir.path(), {10, 9, 9, 11, 1}, 125, Click::Step);
}
BENCHMARK(BM_Step_MidRoute)->Unit(benchmark::kMicrosecond);

void BM_Floor_ClickThatDoesNothingWithStepPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    writeLongRoute(dir.path());
    stepping(state, dir.path(), {10, 9, 9, 11, 1}, 125, Click::NothingWithStepFlush);
}
BENCHMARK(BM_Floor_ClickThatDoesNothingWithStepPaint)
    ->ArgName("region")
    ->Arg(FloorAsTheStep)
    ->Arg(FloorCells)
    ->Arg(FloorBounds)
    ->Unit(benchmark::kMicrosecond);

} // namespace

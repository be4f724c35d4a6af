// Redisplay of the whole board: a new value in each of the 120 fare cells, then the board painted,
// beside the same work done by 120 QLCDNumber widgets in their Flat style (the plainest segments Qt
// draws) of the same size, at the same places, painted the same way. Each benchmark first waits until
// the window is exposed (under a window system a window paints nothing before that) and at the end
// checks that every cell was painted in every round. Beside them, the whole panel of the program
// repainted, against the same baseline.
#include "app/Form1.h"
#include "widgets/DigitLayer.h"
#include "widgets/M_Degit.h"

#include <QApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QTest>

#include "PaintCounter.h"
#include "QuietModules.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr std::array<int, 18> ColumnX = {19,  75,  128, 183, 237, 291, 345, 400, 454,
                                         509, 563, 617, 672, 726, 781, 835, 889, 944};
constexpr std::array<int, 7> RowY = {38, 76, 113, 150, 188, 224, 262};

QPoint cellPlace(int i) // i = 1..120
{
    return QPoint(ColumnX[size_t((i - 1) % 18)], RowY[size_t((i - 1) / 18)]);
}

// The fares of a long route: every cell changes at every round, among 120 four-digit fares.
int routeFare(int i, int round)
{
    return 1000 + 10 * ((i + round) % 120);
}

// A four-digit value the board has not shown for thousands of rounds.
int newValue(int i, int round)
{
    return 1000 + (i * 37 + round * 211) % 9000;
}

// The measured work: each round gives every cell a value through setCell(i, value) and paints the board.
// The paints counted are those of the cells, or of `painter` where one widget paints them all.
template <typename Cells, typename SetCell>
void measureRedisplay(benchmark::State& state, QWidget& panel, const Cells& cells, int (*value)(int, int),
                      SetCell setCell, QWidget* painter = nullptr)
{
    panel.resize(1018, 305);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel)) {
        state.SkipWithError("the board's window was never exposed");
        return;
    }
    QApplication::processEvents();
    PaintCounter painted;
    if (painter)
        painter->installEventFilter(&painted);
    else
        for (int i = 1; i <= 120; ++i)
            cells[size_t(i)]->installEventFilter(&painted);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 1; i <= 120; ++i)
            setCell(i, value(i, round));
        panel.repaint();
    }
    if (painter) {
        // One paint per round, over every cell.
        bool covered = true;
        for (int i = 1; i <= 120; ++i)
            covered = covered && painted.last.contains(cells[size_t(i)]->geometry());
        if (painted.count < long(state.iterations()) || !covered)
            state.SkipWithError("the cells were not painted in every round");
    } else if (painted.count < 120 * long(state.iterations())) {
        state.SkipWithError("the cells were not painted in every round");
    }
    state.counters["paints_per_round"] = double(painted.count) / double(std::max<long>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations() * 120);
}

// The cells each painting themselves, or (`layer`) painted in one pass by a layer over them, as
// the board paints them.
void digitRedisplay(benchmark::State& state, int (*value)(int, int), bool layer = false)
{
    QWidget panel;
    std::array<M_Degit*, 121> Degit{};
    for (int i = 1; i <= 120; ++i) {
        Degit[size_t(i)] = new M_Degit(&panel);
        Degit[size_t(i)]->move(cellPlace(i));
        Degit[size_t(i)]->setDegitStyle(1);
        Degit[size_t(i)]->ResetDegit(false);
    }
    DigitLayer* painter =
        layer ? new DigitLayer(&panel, std::vector<M_Degit*>(Degit.begin() + 1, Degit.end())) : nullptr;
    measureRedisplay(
        state, panel, Degit, value, [&](int i, int v) { Degit[size_t(i)]->setValue(int16_t(v)); }, painter);
}

void BM_Board_Redisplay(benchmark::State& state)
{
    digitRedisplay(state, routeFare, true);
}
BENCHMARK(BM_Board_Redisplay)->Unit(benchmark::kMicrosecond);

// The board's way with every value new to the cells (after a route set, or a late-night switch):
// each cell draws its picture anew and the layer paints it.
void BM_Board_RedisplayNewValues(benchmark::State& state)
{
    digitRedisplay(state, newValue, true);
}
BENCHMARK(BM_Board_RedisplayNewValues)->Unit(benchmark::kMicrosecond);

// The program's panel, its 120 cells showing fares, repainted whole (as when a window over it
// goes away and the window system asks for its pixels again).
void BM_Panel_Repaint(benchmark::State& state)
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    for (int i = 1; i <= 120; ++i)
        panel.Degit[size_t(i)]->setValue(int16_t(routeFare(i, 0)));
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel)) {
        state.SkipWithError("the panel's window was never exposed");
        return;
    }
    QApplication::processEvents();
    // The panel paints its picture where no opaque child covers it, with the texts of the 120
    // ticket-number labels, which still take their paint events; the cells' layer keeps its
    // pixels (it is opaque, and nothing in it changed).
    PaintCounter panelPainted;
    PaintCounter labelsPainted;
    panel.installEventFilter(&panelPainted);
    for (int i = 1; i <= 120; ++i)
        panel.lblSeiriNum[size_t(i)]->installEventFilter(&labelsPainted);
    for (auto _ : state)
        panel.repaint();
    if (panelPainted.count < long(state.iterations()) || labelsPainted.count < 120 * long(state.iterations()))
        state.SkipWithError("the panel and its labels were not painted in every round");
    state.counters["label_paints_per_round"] =
        double(labelsPainted.count) / double(std::max<long>(1, state.iterations()));
}
BENCHMARK(BM_Panel_Repaint)->Unit(benchmark::kMicrosecond);

void BM_CellRedisplay(benchmark::State& state)
{
    digitRedisplay(state, routeFare);
}
BENCHMARK(BM_CellRedisplay)->Unit(benchmark::kMicrosecond);

// Every value new to the cells: nothing drawn before can be reused.
void BM_CellRedisplayNewValues(benchmark::State& state)
{
    digitRedisplay(state, newValue);
}
BENCHMARK(BM_CellRedisplayNewValues)->Unit(benchmark::kMicrosecond);

void BM_QLCDNumber_Flat_Redisplay(benchmark::State& state)
{
    QWidget panel;
    std::array<QLCDNumber*, 121> lcd{};
    const QSize cellSize = M_Degit().size();
    for (int i = 1; i <= 120; ++i) {
        lcd[size_t(i)] = new QLCDNumber(4, &panel);
        lcd[size_t(i)]->setSegmentStyle(QLCDNumber::Flat);
        lcd[size_t(i)]->setFrameShape(QFrame::NoFrame);
        lcd[size_t(i)]->setGeometry(QRect(cellPlace(i), cellSize));
    }
    measureRedisplay(state, panel, lcd, routeFare, [&](int i, int v) { lcd[size_t(i)]->display(v); });
}
BENCHMARK(BM_QLCDNumber_Flat_Redisplay)->Unit(benchmark::kMicrosecond);

} // namespace

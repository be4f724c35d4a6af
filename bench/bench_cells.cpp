// Redisplay of the whole board: a new four-digit value in each of the 120 fare cells, then the
// board painted, beside the same work done by 120 QLCDNumber widgets.
#include "widgets/M_Degit.h"

#include <QApplication>
#include <QLCDNumber>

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

int fourDigits(int i, int round)
{
    return 1000 + (i * 37 + round * 211) % 9000;
}

std::unique_ptr<QWidget> board()
{
    auto panel = std::make_unique<QWidget>();
    panel->resize(1018, 305);
    return panel;
}

// The measured work: shows the board, then each round gives every cell a new four-digit value
// through setCell(i, value) and paints the board.
template <typename SetCell> void measureRedisplay(benchmark::State& state, QWidget& panel, SetCell setCell)
{
    panel.show();
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 1; i <= 120; ++i)
            setCell(i, fourDigits(i, round));
        panel.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 120);
}

void BM_M_Degit_Redisplay(benchmark::State& state)
{
    auto panel = board();
    std::array<M_Degit*, 121> Degit{};
    for (int i = 1; i <= 120; ++i) {
        Degit[size_t(i)] = new M_Degit(panel.get());
        Degit[size_t(i)]->move(cellPlace(i));
        Degit[size_t(i)]->setDegitStyle(1);
        Degit[size_t(i)]->ResetDegit(false);
    }
    measureRedisplay(state, *panel, [&](int i, int value) { Degit[size_t(i)]->setValue(int16_t(value)); });
}
BENCHMARK(BM_M_Degit_Redisplay)->Unit(benchmark::kMicrosecond);

void BM_QLCDNumber_Redisplay(benchmark::State& state)
{
    auto panel = board();
    std::array<QLCDNumber*, 121> lcd{};
    for (int i = 1; i <= 120; ++i) {
        lcd[size_t(i)] = new QLCDNumber(4, panel.get());
        lcd[size_t(i)]->setSegmentStyle(QLCDNumber::Filled);
        lcd[size_t(i)]->setFrameShape(QFrame::NoFrame);
        lcd[size_t(i)]->setGeometry(QRect(cellPlace(i), QSize(52, 20)));
    }
    measureRedisplay(state, *panel, [&](int i, int value) { lcd[size_t(i)]->display(value); });
}
BENCHMARK(BM_QLCDNumber_Redisplay)->Unit(benchmark::kMicrosecond);

} // namespace

// The stop-name strip: the cost of drawing a name, and the processor time a scroll takes.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include "widgets/ChimeiCtl_B.h"

namespace {

const QString TwentyCharacters = QStringLiteral("市立総合病院前中央通り東口バスターミナル"); // 20 cells

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_DrawDot16(benchmark::State& state)
{
    ChimeiCtl_B strip;
    for (auto _ : state)
        strip.DrawDot16(2, 80, QStringLiteral("駅"));
}
BENCHMARK(BM_DrawDot16);

void BM_SetChimei20Characters(benchmark::State& state)
{
    ChimeiCtl_B strip;
    strip.setFontMode(int16_t(state.range(0)));
    for (auto _ : state)
        strip.SetChimei(TwentyCharacters);
}
BENCHMARK(BM_SetChimei20Characters)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// A long name scrolling for 10 seconds on the strip's own timer; the counter is the
// processor time of the whole process as a share of one core.
void BM_Scroll10Seconds(benchmark::State& state)
{
    const bool visible = state.range(0) != 0;
    const int wait = int(state.range(1));
    for (auto _ : state) {
        ChimeiCtl_B strip;
        strip.setScrollStartWait(wait);
        if (visible)
            strip.show();
        strip.SetChimei(TwentyCharacters);
        QEventLoop loop;
        QTimer::singleShot(10'000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processCpuSeconds();
        loop.exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
        state.counters["passes"] = strip.scroll().passes();
        state.counters["top_px"] = strip.pictureGeometry().top();
    }
}
BENCHMARK(BM_Scroll10Seconds)
    ->ArgNames({"visible", "wait_ms"})
    ->Args({1, 0})
    ->Args({1, 1500})
    ->Args({0, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

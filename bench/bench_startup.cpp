// Start-up to both windows shown, beside a bare Qt Widgets program showing one label, each started
// as its own process in the same benchmark run; and the peak resident memory of the program after
// start-up and after the first route set. The time runs from starting the process to its report
// that its windows are exposed and painted.
#include <QCoreApplication>

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

struct Run
{
    double shownSeconds = -1;
    QMap<QByteArray, double> peakMiB; // per reported moment
    QMap<QByteArray, int> facts;      // "sounds" chosen, sound "output" and "speech" there (1) or not (0)
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

Run runOnce(const QString& program, const QStringList& arguments = {})
{
    Run run;
    QProcess child;
    // The program notes on its error output that it has no audio device, once per start.
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    // Between two moments the program may be silent for a spoken announcement's length.
    while (child.waitForReadyRead(30000) || child.canReadLine()) {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.value(0) == "shown" && run.shownSeconds < 0)
                run.shownSeconds = double(clock.nsecsElapsed()) / 1e9;
            if (words.value(0) == "sounds" || words.value(0) == "output" || words.value(0) == "speech")
                run.facts[words.value(0)] = words.value(1).toInt();
            else
                run.peakMiB[words.value(0)] = words.value(1).toDouble() / 1024.0;
        }
        if (child.state() == QProcess::NotRunning)
            break;
    }
    child.waitForFinished(10000);
    return run;
}

void startUp(benchmark::State& state, const QString& program)
{
    Run last;
    for (auto _ : state) {
        last = runOnce(program);
        if (last.shownSeconds < 0) {
            state.SkipWithError("the program never reported its windows shown");
            return;
        }
        state.SetIterationTime(last.shownSeconds);
    }
    for (auto it = last.peakMiB.cbegin(); it != last.peakMiB.cend(); ++it)
        state.counters["peak_MiB_" + it.key().toStdString()] = it.value();
    if (last.peakMiB.contains("route-failed"))
        state.SkipWithError("the route set failed");
}

void BM_StartUp_BareLabel(benchmark::State& state)
{
    startUp(state, QStringLiteral(LUMI_BENCH_DIR "/startup_bare"));
}
BENCHMARK(BM_StartUp_BareLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartUp_Program(benchmark::State& state)
{
    startUp(state, QStringLiteral(LUMI_BENCH_DIR "/startup_app"));
}
BENCHMARK(BM_StartUp_Program)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both programs started in turn, bare first, in every iteration: whatever else the machine does
// falls on both alike. The iteration time is the program's; the counters give the medians of
// both and their ratio.
void BM_StartUp_ProgramAfterBare(benchmark::State& state)
{
    std::vector<double> bare, program;
    for (auto _ : state) {
        const Run b = runOnce(QStringLiteral(LUMI_BENCH_DIR "/startup_bare"));
        const Run p = runOnce(QStringLiteral(LUMI_BENCH_DIR "/startup_app"));
        if (b.shownSeconds < 0 || p.shownSeconds < 0) {
            state.SkipWithError("a program never reported its windows shown");
            return;
        }
        bare.push_back(b.shownSeconds);
        program.push_back(p.shownSeconds);
        state.SetIterationTime(p.shownSeconds);
    }
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["program_ms"] = median(program) * 1000;
    state.counters["ratio"] = median(program) / std::max(median(bare), 1e-9);
}
BENCHMARK(BM_StartUp_ProgramAfterBare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4.0);

// Peak resident memory as a desktop user has it: the program on a real X display with a sound
// server, every sound option given its sample sound, read after the route set (which plays the
// key and route-set sounds), again once those sounds have played, and once the route's first
// announcement has been spoken (where a speech engine works); beside the bare label program on the
// same display, the two started in turn. bench/memory-with-sounds.sh gives it its own X
// display (Xvfb with openbox) and its own PulseAudio.
void BM_PeakMemory_RouteSetWithSounds(benchmark::State& state)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X display (QT_QPA_PLATFORM=xcb): run bench/memory-with-sounds.sh");
        return;
    }
    std::vector<double> bare, route, settled, spoken;
    for (auto _ : state) {
        const Run b = runOnce(QStringLiteral(LUMI_BENCH_DIR "/startup_bare"));
        const Run p = runOnce(QStringLiteral(LUMI_BENCH_DIR "/startup_app"), {QStringLiteral("--sounds")});
        if (b.shownSeconds < 0 || p.shownSeconds < 0 || !p.peakMiB.contains("settled")) {
            state.SkipWithError("a program never reported its windows shown or its route set");
            return;
        }
        if (p.facts.value("sounds") != 10 || p.facts.value("output") != 1) {
            state.SkipWithError("the sounds were not all chosen, or there is no sound server to play them");
            return;
        }
        bare.push_back(b.peakMiB.value("shown"));
        route.push_back(p.peakMiB.value("route"));
        settled.push_back(p.peakMiB.value("settled"));
        if (p.facts.value("speech") == 1 && !p.peakMiB.contains("spoken")) {
            state.SkipWithError("the announcement was never spoken to its end");
            return;
        }
        if (p.peakMiB.contains("spoken"))
            spoken.push_back(p.peakMiB.value("spoken"));
        state.SetIterationTime(p.shownSeconds);
    }
    state.counters["bare_MiB"] = median(bare);
    state.counters["route_MiB"] = median(route);
    state.counters["settled_MiB"] = median(settled);
    state.counters["ratio_route"] = median(route) / std::max(median(bare), 1e-9);
    state.counters["ratio_settled"] = median(settled) / std::max(median(bare), 1e-9);
    if (!spoken.empty()) {
        state.counters["spoken_MiB"] = median(spoken);
        state.counters["ratio_spoken"] = median(spoken) / std::max(median(bare), 1e-9);
    }
}
BENCHMARK(BM_PeakMemory_RouteSetWithSounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

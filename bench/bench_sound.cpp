// What a sound costs the user-interface thread when it is played without waiting: the whole SndPlay
// of a key sound on its slot (close, open of the slot's current file, stop, play) through the
// program's media layer, against the same call through a media layer that does nothing (the file
// checks and command strings alone), and the play command alone on an open slot.
//
// And what the operator hears: the delay from a key press to the first sample of its click in the
// recording of the sound server's output, against `paplay --latency-msec=20` of the same file
// started at a press in the same run, the two taking turns. The sounds play on a PulseAudio server
// of the benchmark's own (the tests' script) unless PULSE_SERVER names one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include "SoundRecorder.h"
#include "clock/UserWait.h"
#include "sound/MediaCommand.h"
#include "sound/QtMediaCommand.h"
#include "sound/mdlSndAPI.h"
#include "text/AppInfo.h"

namespace {

QString g_wavPath;

// One second of silence, mono 16-bit at 22.05 kHz.
bool writeSilentWav(const QString& path)
{
    const quint32 dataBytes = 22050 * 2;
    QByteArray wav("RIFF");
    char le[4];
    const auto put32 = [&](quint32 v) {
        qToLittleEndian(v, le);
        wav.append(le, 4);
    };
    const auto put16 = [&](quint16 v) {
        qToLittleEndian(v, le);
        wav.append(le, 2);
    };
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav.append(int(dataBytes), '\0');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

int send(const QString& command)
{
    return MediaCommand::instance().sendString(command);
}

// The baseline: takes every command and does nothing with it.
class NoOpMediaCommand : public MediaCommand
{
public:
    int sendString(const QString& command) override
    {
        benchmark::DoNotOptimize(command.size());
        ++count;
        return 0;
    }
    int64_t count = 0;
};

void BM_PlayCommandWithoutWait(benchmark::State& state)
{
    QtMediaCommand layer;
    MediaCommand::install(&layer);
    const QString alias = AppInfo::exeBaseName() + "S1";
    if (send("open \"" + g_wavPath + "\" type waveaudio alias " + alias + " wait") != 0) {
        state.SkipWithError("the sound did not open");
        MediaCommand::install(nullptr);
        return;
    }
    for (auto _ : state) {
        send("stop " + alias);
        send("play " + alias + " from 0");
    }
    send("close " + alias);
    MediaCommand::install(nullptr);
}
BENCHMARK(BM_PlayCommandWithoutWait)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SndPlayWithoutWait_Baseline(benchmark::State& state)
{
    NoOpMediaCommand layer;
    MediaCommand::install(&layer);
    for (auto _ : state)
        mdlSndAPI::SndPlay(g_wavPath, "S1", 0, 0);
    MediaCommand::install(nullptr);
    state.counters["commands"] = benchmark::Counter(double(layer.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SndPlayWithoutWait_Baseline)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SndPlayWithoutWait(benchmark::State& state)
{
    QtMediaCommand layer;
    MediaCommand::install(&layer);
    const QString alias = AppInfo::exeBaseName() + "S1";
    // The slot's current file: opened once, as the first key press after start-up opens it.
    mdlSndAPI::SndPlay(g_wavPath, "S1", 0, 0);
    for (auto _ : state) {
        mdlSndAPI::SndPlay(g_wavPath, "S1", 0, 0);
        // The stream reads from the event loop, as it does between the user's key presses.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!layer.isPlaying(alias) || layer.decodeCount() != 1)
        state.SkipWithError("the sound did not play from its slot's kept player");
    state.counters["decodes"] = layer.decodeCount();
    mdlSndAPI::SndCloseAll();
    MediaCommand::install(nullptr);
}
BENCHMARK(BM_SndPlayWithoutWait)->UseRealTime()->Unit(benchmark::kMicrosecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_PressToFirstHeardSample(benchmark::State& state)
{
    const QString key = QStringLiteral(LUMI_SAMPLES_DIR "/sounds/key.wav");
    constexpr int Presses = 20;
    constexpr int ApartMs = 300;
    QtMediaCommand layer;
    MediaCommand::install(&layer);
    std::vector<double> floor;
    std::vector<double> delays;
    for (auto _ : state) {
        SoundRecorder recorder;
        QString error;
        if (!recorder.start(&error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        UserWait::waitFor(500);
        // When each press was made, paplay's and the program's in turn.
        QList<qint64> pressedNs;
        QList<QProcess*> players;
        for (int press = 0; press < 2 * Presses; ++press) {
            QCoreApplication::processEvents();
            pressedNs << recorder.clock().nsecsElapsed();
            if (press % 2 == 0) {
                auto* paplay = new QProcess;
                paplay->start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=20"), key});
                players << paplay;
            } else {
                mdlSndAPI::SndPlay(key, "S1", 0, 0);
            }
            UserWait::waitFor(ApartMs);
        }
        const QList<Burst> bursts = recorder.waitForBursts(2 * Presses);
        for (QProcess* paplay : players) {
            paplay->waitForFinished(3000);
            delete paplay;
        }
        // Where in the recording each press fell, all by the same reckoning, made once the whole
        // recording is in. The server hands its output to the recorder as soon as it has mixed it,
        // a little before it is due, so a sound may seem to start before its press: the early
        // window allows for that, and the figure to read is the program's delay beyond paplay's.
        QList<double> pressedAt;
        for (qint64 ns : pressedNs)
            pressedAt << recorder.recordingMsAt(ns);
        constexpr double EarlyMs = 60;
        // Each press's sound is the first burst after it (and before the next press).
        for (int press = 0; press < 2 * Presses; ++press) {
            const auto heard = std::find_if(bursts.begin(), bursts.end(),
                                            [&](const Burst& b) { return b.startMs >= pressedAt[press] - EarlyMs; });
            if (heard == bursts.end() || heard->startMs >= pressedAt[press] + ApartMs - EarlyMs) {
                QString seen;
                for (const Burst& b : bursts)
                    seen += QStringLiteral(" %1-%2").arg(b.startMs).arg(b.endMs);
                QString at;
                for (double p : pressedAt)
                    at += QStringLiteral(" %1").arg(p, 0, 'f', 0);
                state.SkipWithError(qPrintable(
                    QStringLiteral("press %1 was not heard; presses at%2; heard%3").arg(press).arg(at, seen)));
                break;
            }
            (press % 2 == 0 ? floor : delays).push_back(heard->startMs - pressedAt[press]);
        }
    }
    mdlSndAPI::SndCloseAll();
    MediaCommand::install(nullptr);
    if (floor.size() != size_t(Presses) || delays.size() != size_t(Presses))
        return;
    const double floorMedian = median(floor);
    state.counters["paplay_median_ms"] = floorMedian;
    state.counters["paplay_worst_ms"] = *std::max_element(floor.begin(), floor.end());
    state.counters["median_ms"] = median(delays);
    state.counters["worst_ms"] = *std::max_element(delays.begin(), delays.end());
    state.counters["beyond_paplay_median_ms"] = median(delays) - floorMedian;
    state.counters["beyond_paplay_worst_ms"] = *std::max_element(delays.begin(), delays.end()) - floorMedian;
}
BENCHMARK(BM_PressToFirstHeardSample)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A sound server of the benchmark's own, unless one is named.
class OwnSoundServer
{
public:
    OwnSoundServer()
    {
        if (qEnvironmentVariableIsSet("PULSE_SERVER"))
            return;
        m_dir = QStringLiteral("/tmp/lumi-bench-pulse-%1").arg(QCoreApplication::applicationPid());
        if (run("start"))
            qputenv("PULSE_SERVER", ("unix:" + m_dir + "/sock").toLocal8Bit());
    }
    ~OwnSoundServer()
    {
        if (!m_dir.isEmpty())
            run("stop");
    }
    OwnSoundServer(const OwnSoundServer&) = delete;
    OwnSoundServer& operator=(const OwnSoundServer&) = delete;

private:
    bool run(const char* command) const
    {
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(LUMI_SOUND_SERVER_SCRIPT), QString::fromLatin1(command), m_dir});
        return script.waitForFinished(60000) && script.exitCode() == 0;
    }

    QString m_dir;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QtMediaCommand::selectBackend();
    QGuiApplication app(argc, argv);
    const OwnSoundServer server;
    QTemporaryDir dir;
    g_wavPath = dir.filePath("tone.wav");
    if (!dir.isValid() || !writeSilentWav(g_wavPath))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

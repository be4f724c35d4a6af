// What a sound costs the user-interface thread when it is played without waiting: the whole SndPlay
// of a key sound on its slot (close, open of the slot's current file, stop, play) through the
// program's media layer, against the same call through a media layer that does nothing (the file
// checks and command strings alone), and the play command alone on an open slot.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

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

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QtMediaCommand::selectBackend();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_wavPath = dir.filePath("tone.wav");
    if (!dir.isValid() || !writeSilentWav(g_wavPath))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

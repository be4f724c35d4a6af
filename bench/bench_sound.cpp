// What a sound costs the user-interface thread when it is played without waiting: the play command
// alone on an open slot, and the whole SndPlay of a key sound (close, open and load, stop, play).
#include <benchmark/benchmark.h>

#include <QFile>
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

void BM_PlayCommandWithoutWait(benchmark::State& state)
{
    const QString alias = AppInfo::exeBaseName() + "S1";
    if (send("open \"" + g_wavPath + "\" type waveaudio alias " + alias + " wait") != 0) {
        state.SkipWithError("the sound did not open");
        return;
    }
    for (auto _ : state) {
        send("stop " + alias);
        send("play " + alias + " from 0");
    }
    send("close " + alias);
}
BENCHMARK(BM_PlayCommandWithoutWait)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SndPlayWithoutWait(benchmark::State& state)
{
    for (auto _ : state)
        mdlSndAPI::SndPlay(g_wavPath, "S1", 0, 0);
    mdlSndAPI::SndCloseAll();
}
BENCHMARK(BM_SndPlayWithoutWait)->UseRealTime()->Unit(benchmark::kMillisecond);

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

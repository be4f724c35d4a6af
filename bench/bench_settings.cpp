// Saving and reading back the settings file on the real panel and console, as quit and start-up do,
// beside a plain write and read of the same bytes (an atomic whole-file write, one read) in the same
// program. A message box during the load or save (a failure) stops the benchmark.
#include "app/AppModules.h"
#include "app/Form1.h"
#include "clock/UserWait.h"
#include "gui/MsgBox.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class SettingsModules : public AppModules
{
public:
    explicit SettingsModules(QString path) : m_path(std::move(path)) {}
    void TapeInit(frmCtl&) override {}
    void TapeLoad(const QString&, const QString&) override {}
    void endProgram() override {}
    QString settingsFile() const override { return m_path; }

private:
    QString m_path;
};

int g_messages = 0;

void BM_Settings_SaveAndLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsModules modules(dir.filePath(QStringLiteral("K51.in4")));
    MsgBox::setHook([](const QString&, int, const QString&) {
        ++g_messages;
        return int(MsgBox::Ok);
    });
    UserWait::setWaitHook([](int) {});
    {
        Form1 panel(modules);
        panel.startUp();
        g_messages = 0;
        for (auto _ : state) {
            modules.SaveIni(panel);
            modules.LoadIni(panel);
        }
    }
    if (g_messages > 0)
        state.SkipWithError("the settings could not be saved or loaded");
    else if (QFileInfo(modules.settingsFile()).size() == 0)
        state.SkipWithError("no settings file was written");
    MsgBox::setHook(nullptr);
    UserWait::setWaitHook(nullptr);
}
BENCHMARK(BM_Settings_SaveAndLoad)->Unit(benchmark::kMicrosecond);

// The baseline: the bytes of a settings file the program wrote, written whole and read back.
void BM_Plain_WriteAndRead(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsModules modules(dir.filePath(QStringLiteral("K51.in4")));
    MsgBox::setHook([](const QString&, int, const QString&) { return int(MsgBox::Ok); });
    {
        Form1 panel(modules);
        panel.startUp();
        modules.SaveIni(panel);
    }
    MsgBox::setHook(nullptr);
    QFile written(modules.settingsFile());
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    written.close();
    if (bytes.isEmpty()) {
        state.SkipWithError("no settings file was written");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("plain.in4"));
    for (auto _ : state) {
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        out.write(bytes);
        out.commit();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Plain_WriteAndRead)->Unit(benchmark::kMicrosecond);

} // namespace

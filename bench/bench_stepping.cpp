// One step of the bus on the real panel and console: "データ送り" and "データ戻し" in turn on the
// sample route 40, each writing every cell from the starting section, the preview step and the
// stop name (no sound chosen), beside the same steps with late-night fares.
#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "gui/MsgBox.h"
#include "text/UserWait.h"

#include "ui_frmCtl.h"

#include <QCheckBox>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

class QuietModules : public AppModules
{
public:
    void TapeInit(frmCtl&) override {}
    void TapeLoad(const QString&, const QString&) override {}
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    void endProgram() override {}
};

void stepping(benchmark::State& state, bool lateNight)
{
    QuietModules modules;
    Form1 panel(modules);
    panel.startUp();
    frmCtl& console = *panel.console();
    UserWait::setWaitHook([](int) {});
    MsgBox::setHook([](const QString&, int, const QString&) { return int(MsgBox::Ok); });
    // With the fare folder left empty the route is read from the current folder.
    const QString samples = QDir(QStringLiteral(LUMI_SAMPLES_DIR)).absolutePath();
    QDir::setCurrent(samples);
    for (int key : {10, 4, 0, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    if (console.routeState().DataCount != 40) {
        state.SkipWithError("route 40 was not set");
        return;
    }
    console.ui().Check2->setChecked(lateNight);
    int index = 1;
    for (auto _ : state) {
        console.Command2_Click(index);
        index = 1 - index;
    }
    state.SetItemsProcessed(state.iterations());
    UserWait::setWaitHook(nullptr);
    MsgBox::setHook(nullptr);
}

void BM_Step(benchmark::State& state)
{
    stepping(state, false);
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

void BM_StepLateNight(benchmark::State& state)
{
    stepping(state, true);
}
BENCHMARK(BM_StepLateNight)->Unit(benchmark::kMicrosecond);

} // namespace

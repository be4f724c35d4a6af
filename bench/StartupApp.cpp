// The program's own start-up: main's steps with the real modules (settings, sound, speech), without
// the remote console, which is off unless asked for, to both windows shown; then a route set of
// the sample route 40 on the console, as a user makes it.
#include "StartupProbe.h"
#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"

#include <QApplication>
#include <QDir>

#include <unistd.h>

int main(int argc, char** argv)
{
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    AppStart::prepare(app);
    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    AppStart::afterShown({&panel, panel.console()}, [] { AudioOutput::reportIfMissing(); });
    StartupProbe::reportWhenShown({&panel, panel.console()}, "shown");

    // With the fare folder left empty the route is read from the current folder.
    QDir::setCurrent(QStringLiteral(LUMI_SAMPLES_DIR));
    frmCtl& console = *panel.console();
    for (int key : {10, 4, 0, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    QCoreApplication::processEvents();
    StartupProbe::report(console.routeState().DataCount == 40 ? "route" : "route-failed");
    // Straight out: the quit sequence would write the settings file.
    _exit(0);
}

// The program's own start-up (the same main, with the real modules: settings, sound, speech), to
// both windows shown; then a route set of the sample route 40 on the console, as a user makes it.
#include "StartupProbe.h"
#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QDir>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    QApplication::setApplicationName(AppInfo::productName());
    QApplication::setQuitOnLastWindowClosed(false);
    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    StartupProbe::waitUntilShown({&panel, panel.console()});
    StartupProbe::report("shown");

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

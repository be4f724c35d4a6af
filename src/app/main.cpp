#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before any multimedia object exists, so the backend holds for the whole process.
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    AppStart::prepare(app);

    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    AudioOutput::reportIfMissing();
    return QApplication::exec();
}

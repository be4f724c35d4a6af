#include "app/AppModules.h"
#include "app/Form1.h"
#include "gui/Fonts.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"
#include "text/AppInfo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before any multimedia object exists, so the backend holds for the whole process.
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    // The product's name as the application's name. Not as its display name: Qt would append
    // that to every window caption, and the captions must stay exactly as they are.
    QApplication::setApplicationName(AppInfo::productName());
    // The program ends only through the console's quit sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    AudioOutput::reportIfMissing();
    return QApplication::exec();
}

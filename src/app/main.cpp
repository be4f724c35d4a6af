#include "app/AppModules.h"
#include "app/Form1.h"
#include "gui/Fonts.h"
#include "text/AppInfo.h"
#include "text/FileKind.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A settings save cut short by a file-size limit is then reported, not the end of the program.
    FileKind::ignoreFileSizeSignal();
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
    return QApplication::exec();
}

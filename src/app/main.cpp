#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/ModalGuard.h"
#include "app/QtTranslations.h"
#include "preview/Fonts.h"
#include "text/AppInfo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    QtTranslations::install(app);
    // A modal window that the window manager minimises comes back, with the console under it.
    ModalGuard guard(app);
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

#include "app/AppStart.h"

#include "app/ModalGuard.h"
#include "app/QtTranslations.h"
#include "gui/Fonts.h"
#include "text/AppInfo.h"

#include <QApplication>

namespace AppStart {

void prepare(QApplication& app)
{
    Fonts::installSubstitutions();
    QtTranslations::install(app);
    // The product's name as the application's name. Not as its display name: Qt would append
    // that to every window caption, and the captions must stay exactly as they are.
    QApplication::setApplicationName(AppInfo::productName());
    // The program ends only through the console's quit sequence.
    QApplication::setQuitOnLastWindowClosed(false);
    // A modal window that the window manager minimises comes back, with the console under it.
    new ModalGuard(app);
}

} // namespace AppStart

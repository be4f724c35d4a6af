#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppStart::prepare(app);

    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    return QApplication::exec();
}

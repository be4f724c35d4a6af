// The start-up baseline: a bare Qt Widgets program showing one label.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("運賃表示器"));
    label.show();
    StartupProbe::reportWhenShown({&label}, "shown");
    std::fflush(stdout);
    _exit(0);
}

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/ViewChoices.h"
#include "gui/Fonts.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The view choices come before the application: the zoom is the scale every window of the
    // program is drawn at, which Qt fixes when the application starts.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ViewChoices::CommandLine line = ViewChoices::parse(arguments);
    const QString program = QFileInfo(arguments.value(0)).fileName();
    if (line.help) {
        std::fputs(qPrintable(ViewChoices::usage(program)), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(program), qPrintable(line.error),
                     qPrintable(ViewChoices::usage(program)));
        return 2;
    }
    const QString choicesFile = ViewChoices::file();
    const ViewChoices::Choices choices = ViewChoices::merged(ViewChoices::load(choicesFile), line);
    const ViewChoices::ScaleEnvironment scale(choices.zoom);

    // Before any multimedia object exists, so the backend holds for the whole process.
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    scale.restore();
    Fonts::installSubstitutions();
    // The product's name as the application's name. Not as its display name: Qt would append
    // that to every window caption, and the captions must stay exactly as they are.
    QApplication::setApplicationName(AppInfo::productName());
    // The program ends only through the console's quit sequence.
    QApplication::setQuitOnLastWindowClosed(false);

    AppModules modules;
    Form1 panel(modules);
    panel.setViewChoices(choices, choicesFile);
    panel.startUp();
    AudioOutput::reportIfMissing();
    return QApplication::exec();
}

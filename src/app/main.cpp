#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/RemoteLink.h"
#include "gui/MsgBox.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"
#include "text/FileKind.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // A settings save cut short by a file-size limit is then reported, not the end of the program.
    FileKind::ignoreFileSizeSignal();
    // Before any multimedia object exists, so the backend holds for the whole process.
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    AppStart::prepare(app);

    const RemoteCommandLine remote = RemoteCommandLine::parse(QApplication::arguments());
    if (!remote.error.isEmpty()) {
        QTextStream(stderr) << remote.error << Qt::endl;
        return 2;
    }

    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    AudioOutput::reportIfMissing();
    RemoteLink link(panel);
    QTextStream out(stdout);
    QString error;
    if (!link.setUp(remote, out, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        MsgBox::show(QStringLiteral("リモート操作を開始できません。\r\n") + error, MsgBox::OkOnly | MsgBox::Exclamation);
    }
    return QApplication::exec();
}

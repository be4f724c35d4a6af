#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/PlatformChoice.h"
#include "app/SmokeRun.h"
#include "app/TimetableDrive.h"
#include "app/ViewChoices.h"
#include "app/frmCtl.h"
#include "app_remote/RemoteLink.h"
#include "files/FileKind.h"
#include "gui/MsgBox.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[])
{
    // A settings save cut short by a file-size limit is then reported, not the end of the program.
    FileKind::ignoreFileSizeSignal();
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const QString program = QFileInfo(raw.value(0)).fileName();
    if (ViewChoices::asksForHelp(raw)) {
        QTextStream(stdout) << ViewChoices::usage(program);
        return 0;
    }
    // The zoom comes before the application: it is the scale every window of the program is
    // drawn at, which Qt fixes when the application starts.
    const QString choicesFile = ViewChoices::file();
    const ViewChoices::Choices stored = ViewChoices::load(choicesFile);
    const ViewChoices::ScaleEnvironment scale(ViewChoices::zoomBeforeStart(raw).value_or(stored.zoom));

    // Before any multimedia object exists, so the backend holds for the whole process.
    QtMediaCommand::selectBackend();
    const PlatformChoice::Environment platform(raw);
    QApplication app(argc, argv);
    scale.restore();
    platform.reportAndRestore();
    AppStart::prepare(app);

    const ViewChoices::CommandLine views = ViewChoices::parse(QApplication::arguments());
    if (!views.error.isEmpty()) {
        QTextStream(stderr) << program << ": " << views.error << Qt::endl << ViewChoices::usage(program);
        return 2;
    }
    const RemoteCommandLine remote = RemoteCommandLine::parse(QApplication::arguments());
    if (!remote.error.isEmpty()) {
        QTextStream(stderr) << remote.error << Qt::endl;
        return 2;
    }
    const DriveCommandLine drive = DriveCommandLine::parse(QApplication::arguments());
    if (!drive.error.isEmpty()) {
        QTextStream(stderr) << program << ": " << drive.error << Qt::endl;
        return 2;
    }

    AppModules modules;
    Form1 panel(modules);
    panel.setViewChoices(ViewChoices::merged(stored, views), choicesFile);
    std::unique_ptr<SmokeRun> smoke;
    if (views.smoke)
        smoke = std::make_unique<SmokeRun>();
    // The remote console listens before the settings are read, so that a message box they
    // bring (a broken panel picture) does not keep the phones out until it is closed.
    RemoteLink link(panel);
    QTextStream out(stdout);
    QString remoteError;
    bool remoteUp = true;
    panel.startUp([&] { remoteUp = link.setUp(remote, out, &remoteError); });
    panel.console()->setDriveOnRouteSet(drive.speed);
    if (smoke)
        smoke->start(panel);
    // Asking the sound system for its devices takes a while: the notice waits for the windows.
    AppStart::afterShown({&panel, panel.console()}, [] { AudioOutput::reportIfMissing(); });
    if (!remoteUp) {
        QTextStream(stderr) << remoteError << Qt::endl;
        MsgBox::show(QStringLiteral("リモート操作を開始できません。\r\n") + remoteError,
                     MsgBox::OkOnly | MsgBox::Exclamation);
    }
    return QApplication::exec();
}

#include "app/SmokeRun.h"

#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "sound/SpeechEngine.h"
#include "sound/mdlM_Tape.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Long enough for a cold start on a busy machine and the three-second lamp test.
constexpr int WatchdogMs = 60000;
// The first announcement of a route takes a few seconds.
constexpr int SpeakMs = 20000;

// Ends at once: no quit sequence, so nothing is saved over the user's settings file.
[[noreturn]] void finish(int status, const QString& text)
{
    const QString line = AppInfo::exeBaseName() + QStringLiteral(": smoke: ") + text + QLatin1Char('\n');
    std::FILE* to = status == 0 ? stdout : stderr;
    std::fputs(line.toLocal8Bit().constData(), to);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// What stands in the way when the run does not go on: the text of an open message box, if any.
QString blocker()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return QStringLiteral(" (a message box is open: %1)").arg(box->text().simplified());
    if (modal)
        return QStringLiteral(" (a window is open: %1)").arg(modal->windowTitle());
    return {};
}

void press(QAbstractButton* key, const char* what)
{
    if (!key->isEnabled() || !key->isVisible())
        finish(1, QStringLiteral("the key %1 cannot be pressed%2").arg(QString::fromUtf8(what), blocker()));
    key->click();
}

// "送り" once, as on a first run, when the speech group takes it: the route's first announcement
// is spoken through the engine the program chose. Waits until it has been spoken (at most
// SpeakMs) and says what was heard of it, or why speech is not available.
QString speakFirstAnnouncement(frmCtl& console)
{
    auto* group = console.findChild<QGroupBox*>(QStringLiteral("grpM_Tape"));
    auto* next = console.findChild<QPushButton*>(QStringLiteral("cmdTapeNext"));
    if (!group || !next)
        return QStringLiteral("no speech group");
    if (!mdlM_Tape::TapeAvailable() || !group->isEnabled() || !next->isEnabled())
        return group->title() + QStringLiteral(" (") + group->toolTip() + QLatin1Char(')');
    SpeechEngine* engine = mdlM_Tape::engine();
    QElapsedTimer clock;
    clock.start();
    next->click();
    const QString text = mdlM_Tape::TapeEntryAt(mdlM_Tape::TapeIndex()).text;
    bool started = false;
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        started = started || (engine && engine->isSpeaking());
        if ((started && !engine->isSpeaking()) || clock.elapsed() > SpeakMs)
            wait.quit();
    });
    poll.start(20);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    const QString name = engine ? engine->displayName() : QString();
    if (!started)
        return QStringLiteral("%1 did not speak 「%2」").arg(name, text);
    return QStringLiteral("%1 spoke 「%2」 in %3 s").arg(name, text).arg(double(clock.elapsed()) / 1000, 0, 'f', 1);
}

void setRoute(Form1& panel, frmCtl& console)
{
    press(console.CommandButton1[10], "系統");
    press(console.CommandButton1[1], "1");
    press(console.CommandButton1[2], "2");
    press(console.CommandButton1[11], "区間");
    press(console.CommandButton1[1], "1");
    // Returns after the lamp test, with the first stop on the board.
    press(console.Command1[1], "リセット");

    const RouteState& route = console.routeState();
    const QString stop = console.currentStopName();
    if (!route.routeSet || stop.isEmpty())
        finish(1, QStringLiteral("route 12 at section 1 did not reach the board%1").arg(blocker()));
    if (!panel.isVisible() || !console.isVisible())
        finish(1, QStringLiteral("a window went away during the route set"));
    QString speech = speakFirstAnnouncement(console);
    finish(0, QStringLiteral("the board and the console are shown on %1; route 12 at section 1 shows %2 "
                             "(%3 stops); speech: %4")
                  .arg(QApplication::platformName(), stop)
                  .arg(route.DataCount)
                  .arg(speech));
}

} // namespace

SmokeRun::SmokeRun()
{
    qApp->installEventFilter(this);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this,
            [] { finish(1, QStringLiteral("no end within %1 s%2").arg(WatchdogMs / 1000).arg(blocker())); });
    m_watchdog.start(WatchdogMs);
}

// Which windows have had a paint event: shown on the screen, not only asked to show.
bool SmokeRun::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        m_painted.insert(watched);
    return false;
}

void SmokeRun::start(Form1& panel)
{
    frmCtl* console = panel.console();
    QPointer<Form1> board(&panel);
    AppStart::afterShown({&panel, console}, [this, board, console] {
        // The work runs after a second all the same when a window is never painted.
        if (!board || !m_painted.contains(board.data()))
            finish(1, QStringLiteral("the board was not shown%1").arg(blocker()));
        if (!m_painted.contains(console))
            finish(1, QStringLiteral("the console was not shown%1").arg(blocker()));
        qApp->removeEventFilter(this);
        // From the event loop, as a key press would come.
        QTimer::singleShot(0, board, [board, console] { setRoute(*board, *console); });
    });
}

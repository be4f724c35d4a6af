// The real program on a real desktop: the built executable, copied into a temporary folder with
// its settings file beside it, started as a child process the way a user starts it, on the
// fixture's display under the window manager named in the session's folder (openbox, xfwm4,
// mutter, or weston with XWayland). It is seen only through the X server (xwininfo, xprop) and
// driven only with XTEST input and the requests a taskbar makes (xdotool).
#include "XProbe.h"

#include "formats/IniCodec.h"
#include "formats/IniRecords.h"
#include "support/DocImages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
const QString ConsoleTitle = QStringLiteral("集中操作盤");
const QString QuitTitle = QStringLiteral("ルミボードアプリの終了確認");
const QString OptionsTitle = QStringLiteral("オプション");

QString sessionFile(const QString& name)
{
    QFile file(QDir(qEnvironmentVariable("LUMI_DESKTOP_DIR")).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
}

QString windowManager()
{
    return sessionFile(QStringLiteral("wm"));
}

QString hex(WId window)
{
    return QString::number(quint64(window));
}

// A window's frame on the screen: the client area and the margins the window manager says it
// put around it; a window it does not frame (the borderless panel) is its client area.
QRect frameOf(WId window)
{
    const QRect client = XProbe::client(window);
    return client.isValid() ? client.marginsAdded(XProbe::frameExtents(window)) : QRect();
}

// The frame once it has stayed where it is for a second, looked at no sooner than two seconds
// after the window came: a window manager's own placement, if it comes, comes by then.
QRect settledFrame(WId window)
{
    QTest::qWait(2000);
    QRect last;
    int same = 0;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        const QRect now = frameOf(window);
        same = now.isValid() && now == last ? same + 1 : 0;
        last = now;
        if (same >= 10)
            break;
        QTest::qWait(100);
    }
    return last;
}

bool clickAt(const QPoint& at)
{
    return XProbe::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
}

// The work area a first start must use: the screen without the docks' strips.
QRect areaWithDocks(int top, int bottom)
{
    return QRect(0, top, ScreenWidth, ScreenHeight - top - bottom);
}

// Docks along the top and the bottom edge (the strut_dock helper), ended with the object; the
// window manager has taken their strips off its work area once this returns.
class Docks
{
public:
    Docks(int top, int bottom)
    {
        if (top == 0 && bottom == 0)
            return;
        m_process.start(qEnvironmentVariable("LUMI_STRUT_DOCK"), {QString::number(top), QString::number(bottom)});
        m_started = m_process.waitForStarted(5000);
        const QString expected =
            QStringLiteral("0, %1, %2, %3").arg(top).arg(ScreenWidth).arg(ScreenHeight - top - bottom);
        m_ready = m_started && QTest::qWaitFor(
                                   [&expected] {
                                       return XProbe::run(QStringLiteral("xprop"),
                                                          {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                                           .contains(QStringLiteral("= ") + expected);
                                   },
                                   10000);
    }
    ~Docks()
    {
        if (m_started) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    bool ready() const { return m_ready || !m_started; }

private:
    QProcess m_process;
    bool m_started = false;
    bool m_ready = false;
};

// The executable copied into a folder of its own, where it keeps its settings file, with a home
// of its own for the choices it keeps in the user's configuration folder.
class Installed
{
public:
    Installed()
    {
        const QFileInfo built(qEnvironmentVariable("LUMI_PROGRAM"));
        m_program = m_dir.filePath(built.fileName());
        m_ok = m_dir.isValid() && QFile::copy(built.filePath(), m_program) &&
               QFile::copy(built.dir().filePath(QStringLiteral("readings.csv")),
                           m_dir.filePath(QStringLiteral("readings.csv"))) &&
               QDir(m_dir.path()).mkpath(QStringLiteral("home/.config")) &&
               QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }
    QString program() const { return m_program; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return m_program + QStringLiteral(".in4"); }
    QByteArray settingsBytes() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    bool m_ok = false;
};

// One run of the program: started, its two windows found once they are on the screen, ended
// through the console's quit question as a user ends it.
class Run
{
public:
    // `wayland`: the environment of a Wayland desktop (its socket) besides the X display.
    explicit Run(const Installed& installed, bool wayland = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // As a user starts it: no platform chosen for it, nothing of the test's own.
        for (const QString& name :
             {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("LUMI_DESKTOP_DIR"),
              QStringLiteral("LUMI_PROGRAM"), QStringLiteral("LUMI_STRUT_DOCK")})
            env.remove(name);
        env.insert(QStringLiteral("DISPLAY"), sessionFile(QStringLiteral("display")));
        env.insert(QStringLiteral("HOME"), installed.path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), installed.path(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), installed.path(QStringLiteral("run")));
        if (wayland) {
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), sessionFile(QStringLiteral("wayland_display")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QDir(qEnvironmentVariable("LUMI_DESKTOP_DIR")).filePath(QStringLiteral("run")));
        }
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(installed.path(QString()));
        m_process.start(installed.program(), {});
        if (!m_process.waitForStarted(10000))
            return;
        [[maybe_unused]] const bool found = QTest::qWaitFor(
            [this] {
                m_console = window(ConsoleTitle);
                m_panel = window(QStringLiteral("ルミボードアプリケーション - 型番:"));
                return m_console && m_panel;
            },
            30000);
    }

    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool up() const { return m_console && m_panel; }
    WId console() const { return m_console.value_or(0); }
    WId panel() const { return m_panel.value_or(0); }

    // The program's viewable window whose title starts with `title`.
    std::optional<WId> window(const QString& title) const
    {
        const QStringList ids =
            XProbe::run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(m_process.processId())})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const WId w = id.toULongLong();
            const QString name =
                XProbe::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
            if (name.startsWith(title) && XProbe::viewable(w))
                return w;
        }
        return std::nullopt;
    }

    // Brings `window` to the front as a taskbar does and waits until it has the keyboard.
    bool activate(WId window) const
    {
        return QTest::qWaitFor(
            [window] {
                XProbe::xdotool({QStringLiteral("windowactivate"), hex(window)});
                return XProbe::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() ==
                       hex(window);
            },
            10000);
    }

    // Alt+F4 on the console, Alt+Y on the quit question; true once the program has ended.
    // On a machine loaded with other test runs, mutter once let the key go by with no question
    // coming, so Alt+F4 is pressed again (at most three times) while no question has come.
    bool quit()
    {
        std::optional<WId> question;
        for (int press = 0; press < 3; ++press) {
            if (!activate(console()) || !XProbe::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}))
                return false;
            if (QTest::qWaitFor([&] { return bool(question = window(QuitTitle)); }, 10000))
                break;
        }
        if (!question || !activate(*question) || !XProbe::xdotool({QStringLiteral("key"), QStringLiteral("alt+y")}))
            return false;
        return m_process.waitForFinished(15000) && m_process.exitStatus() == QProcess::NormalExit;
    }

    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    std::optional<WId> m_console;
    std::optional<WId> m_panel;
};

struct Places
{
    QRect panel;
    QRect console;
};

Places settledPlaces(const Run& run)
{
    return {settledFrame(run.panel()), settledFrame(run.console())};
}

// Where the settings file puts the windows' frames, in pixels.
std::optional<Places> storedPlaces(const Installed& installed)
{
    const QByteArray bytes = installed.settingsBytes();
    if (bytes.isEmpty())
        return std::nullopt;
    const IniData data = IniCodec::decode(bytes);
    return Places{QRect(data.form.left / 15, data.form.top / 15, 1, 1),
                  QRect(data.ctrl.left / 15, data.ctrl.top / 15, 1, 1)};
}

void skipUnlessOnX()
{
    if (windowManager() == QLatin1String("weston"))
        QSKIP("weston places X windows by itself: the X window managers' case");
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartPlaces_data();
    void firstStartPlaces();
    void restartsKeepThePlacesAndTheFile();
    void panelDragIsKept();
    void previewAtTheCornerStaysOnTheScreen();
    void optionsDialogCannotBeMinimisedIntoATrap();
    void consoleOffTheTaskbarWithItsTitleBar();
    void xwaylandIsChosenOnAWaylandDesktop();
};

void ProgramTest::initTestCase()
{
    QVERIFY2(QFileInfo(qEnvironmentVariable("LUMI_PROGRAM")).isExecutable(), "LUMI_PROGRAM names no program");
    QVERIFY2(!windowManager().isEmpty(), "no desktop session in LUMI_DESKTOP_DIR");
    qInfo("window manager: %s", qPrintable(windowManager()));
}

void ProgramTest::firstStartPlaces_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("no dock") << 0 << 0;
    QTest::newRow("docks: 30 px at the top, 40 px at the bottom") << 30 << 40;
}

// A first start (no settings file): the panel's frame at the work area's top-left corner and
// the console's frame ending at its bottom-right corner, whatever the window manager would have
// chosen; the file then keeps those places.
void ProgramTest::firstStartPlaces()
{
    skipUnlessOnX();
    QFETCH(int, top);
    QFETCH(int, bottom);
    Docks docks(top, bottom);
    QVERIFY(docks.ready());
    const QRect area = areaWithDocks(top, bottom);
    Installed installed;
    QVERIFY(installed.ok());
    Run run(installed);
    QVERIFY(run.up());
    const Places places = settledPlaces(run);
    QCOMPARE(places.panel.topLeft(), area.topLeft());
    QCOMPARE(places.console.x() + places.console.width(), area.x() + area.width());
    QCOMPARE(places.console.y() + places.console.height(), area.y() + area.height());
    // Not cut by wide borders: the client area holds the layout, ">>" included.
    QVERIFY2(XProbe::client(run.console()).width() >= 353,
             qPrintable(QString::number(XProbe::client(run.console()).width())));
    if (top == 0 && bottom == 0 && windowManager() == QLatin1String("mutter")) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(DocImages::keep(screen, QStringLiteral("first-start-mutter.png")));
    }
    QVERIFY(run.quit());
    const std::optional<Places> stored = storedPlaces(installed);
    QVERIFY(stored);
    QCOMPARE(stored->panel.topLeft(), places.panel.topLeft());
    QCOMPARE(stored->console.topLeft(), places.console.topLeft());
}

// Three starts after the first: both windows come back to the pixel, and each quit writes the
// very same bytes.
void ProgramTest::restartsKeepThePlacesAndTheFile()
{
    skipUnlessOnX();
    Installed installed;
    QVERIFY(installed.ok());
    Places first;
    {
        Run run(installed);
        QVERIFY(run.up());
        first = settledPlaces(run);
        QVERIFY(run.quit());
    }
    const QByteArray bytes = installed.settingsBytes();
    QVERIFY(!bytes.isEmpty());
    for (int restart = 1; restart <= 3; ++restart) {
        Run run(installed);
        QVERIFY(run.up());
        const Places places = settledPlaces(run);
        QCOMPARE(places.panel, first.panel);
        QCOMPARE(places.console, first.console);
        QVERIFY(run.quit());
        QVERIFY2(installed.settingsBytes() == bytes, qPrintable(QStringLiteral("restart %1").arg(restart)));
    }
}

// The panel dragged by its surface with the mouse goes where the mouse took it, and the next
// start brings it back there.
void ProgramTest::panelDragIsKept()
{
    skipUnlessOnX();
    Installed installed;
    QVERIFY(installed.ok());
    const QPoint by(150, 120);
    QRect dragged;
    {
        Run run(installed);
        QVERIFY(run.up());
        const QRect before = settledFrame(run.panel());
        // The bottom margin of the board, between the cells' rows and the edge: its own surface.
        const QPoint grab = before.topLeft() + QPoint(500, 302);
        QVERIFY(XProbe::xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                                 QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(50);
            const QPoint at = grab + by * step / 10;
            QVERIFY(XProbe::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        }
        QTest::qWait(100);
        QVERIFY(XProbe::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        dragged = settledFrame(run.panel());
        QCOMPARE(dragged.topLeft(), before.topLeft() + by);
        QVERIFY(run.quit());
    }
    Run again(installed);
    QVERIFY(again.up());
    QCOMPARE(settledFrame(again.panel()), dragged);
    QVERIFY(again.quit());
}

// ">>" on the console at the screen's corner: the widened console stays whole on the screen, its
// frame still ending at the corner, and "<<" brings back the narrow console where it was.
void ProgramTest::previewAtTheCornerStaysOnTheScreen()
{
    skipUnlessOnX();
    Installed installed;
    QVERIFY(installed.ok());
    Run run(installed);
    QVERIFY(run.up());
    const QRect narrow = settledFrame(run.console());
    const QRect client = XProbe::client(run.console());
    const QPoint toggle = client.topLeft() + QPoint(340, 13); // ">>" at 329, 3; 22 x 20
    QVERIFY(clickAt(toggle));
    QVERIFY(QTest::qWaitFor([&] { return XProbe::client(run.console()).width() > 500; }, 10000));
    const QRect wide = settledFrame(run.console());
    QVERIFY2(
        QRect(0, 0, ScreenWidth, ScreenHeight).contains(wide),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(wide.x()).arg(wide.y()).arg(wide.width()).arg(wide.height())));
    QCOMPARE(wide.x() + wide.width(), ScreenWidth);
    QCOMPARE(wide.y(), narrow.y());
    // "<<" sits where ">>" was, from the console's left edge.
    QVERIFY(clickAt(XProbe::client(run.console()).topLeft() + QPoint(340, 13)));
    QVERIFY(QTest::qWaitFor([&] { return XProbe::client(run.console()).width() < 500; }, 10000));
    QCOMPARE(settledFrame(run.console()), narrow);
    QVERIFY(run.quit());
}

// The options dialog (modal) asked to minimise as a taskbar asks: it is not left minimised with
// the console and the panel disabled behind it; closed with "OK", it leaves the console working.
void ProgramTest::optionsDialogCannotBeMinimisedIntoATrap()
{
    skipUnlessOnX();
    Installed installed;
    QVERIFY(installed.ok());
    Run run(installed);
    QVERIFY(run.up());
    const QRect client = XProbe::client(run.console());
    QVERIFY(clickAt(client.topLeft() + QPoint(258, 160))); // "設定..." at 230, 150; 56 x 20
    std::optional<WId> options;
    QVERIFY(QTest::qWaitFor([&] { return bool(options = run.window(OptionsTitle)); }, 20000));
    for (int attempt = 0; attempt < 3; ++attempt) {
        QVERIFY(XProbe::xdotool({QStringLiteral("windowminimize"), hex(*options)}));
        QTest::qWait(500);
    }
    // Back on the screen (or never gone) within a few seconds, and able to take the keyboard.
    QVERIFY(QTest::qWaitFor([&] { return XProbe::viewable(*options); }, 10000));
    QVERIFY(run.activate(*options));
    QVERIFY(clickAt(XProbe::client(*options).topLeft() + QPoint(579, 355))); // "OK" at 533, 343; 92 x 25
    QVERIFY(QTest::qWaitFor([&] { return !XProbe::viewable(*options); }, 10000));
    // The console takes clicks again: ">>" widens it.
    QVERIFY(clickAt(client.topLeft() + QPoint(340, 13)));
    QVERIFY(QTest::qWaitFor([&] { return XProbe::client(run.console()).width() > 500; }, 10000));
    QVERIFY(run.quit());
}

// The console has no taskbar entry on any window manager, and keeps its title bar.
void ProgramTest::consoleOffTheTaskbarWithItsTitleBar()
{
    skipUnlessOnX();
    Installed installed;
    QVERIFY(installed.ok());
    Run run(installed);
    QVERIFY(run.up());
    settledFrame(run.console());
    const QString state = XProbe::property(run.console(), QStringLiteral("_NET_WM_STATE"));
    QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(state));
    QVERIFY(XProbe::frameExtents(run.console()).top() > 10);
    // The panel is the program's taskbar entry.
    QVERIFY(!XProbe::property(run.panel(), QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("SKIP_TASKBAR")));
    QVERIFY(run.quit());
}

// On a Wayland desktop with its X display (weston with XWayland) the program runs through X,
// says so once on standard error, and its windows are on the screen where X says they are.
void ProgramTest::xwaylandIsChosenOnAWaylandDesktop()
{
    if (windowManager() != QLatin1String("weston"))
        QSKIP("the Wayland desktop's case");
    Installed installed;
    QVERIFY(installed.ok());
    Run run(installed, true);
    QVERIFY(run.up());
    const QRect screen(0, 0, ScreenWidth, ScreenHeight);
    for (const WId window : {run.panel(), run.console()}) {
        const QRect client = XProbe::client(window);
        QVERIFY2(screen.contains(client), qPrintable(QStringLiteral("%1,%2").arg(client.x()).arg(client.y())));
    }
    const QString errors = run.errors();
    const QStringList lines = errors.split(QLatin1Char('\n')).filter(QStringLiteral("window system"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("window system xcb")) && lines[0].contains(QStringLiteral("Wayland")),
             qPrintable(lines[0]));
}

int main(int argc, char* argv[])
{
    DocImages::takeOption(argc, argv);
    // The test itself looks at the fixture's X display (for the documentation's picture).
    qputenv("DISPLAY", sessionFile(QStringLiteral("display")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    ProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"

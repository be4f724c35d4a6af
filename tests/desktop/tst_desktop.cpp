// The windows on a real desktop: Xvfb with openbox, started by the test fixture, the windows on
// the xcb platform. Frames, title bars, placement, focus and minimising are the window manager's,
// and every place is checked where the X server has it.
#include "XProbe.h"

#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/PanelLayout.h"
#include "app/SpeechSettingsDialog.h"
#include "app/frmCtl.h"
#include "app_remote/RemoteLink.h"
#include "clock/Clock.h"
#include "clock/UserWait.h"
#include "controls/CheckBox.h"
#include "formats/IniCodec.h"
#include "gui/MsgBox.h"
#include "gui/SystemTimeDate.h"
#include "preview/ResourceLibrary.h"
#include "remote/RemoteWindow.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPagePreview.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlM_Tape.h"
#include "support/DocImages.h"
#include "support/FixedClock.h"
#include "support/SpeechScripted.h"

#include "ui_frmCtl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The program's modules with its settings file in a folder of the test's, and an end that
// leaves the process running so the next start can follow.
class DesktopModules : public AppModules
{
public:
    explicit DesktopModules(QString file) : m_file(std::move(file)) {}
    QString settingsFile() const override { return m_file; }
    void endProgram() override { ++ended; }
    int ended = 0;

private:
    QString m_file;
};

// One run of the program: start-up as main() does it, the quit through the real question.
struct Run
{
    explicit Run(const QString& settingsFile)
        : modules(std::make_unique<DesktopModules>(settingsFile)), panel(std::make_unique<Form1>(*modules))
    {
        panel->startUp();
    }
    ~Run()
    {
        panel.reset();
        modules.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdlM_Tape::reset();
    }
    frmCtl& console() const { return *panel->console(); }

    std::unique_ptr<DesktopModules> modules;
    std::unique_ptr<Form1> panel;
};

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The X frame of a window once the window manager has framed it and the program has put it
// where it wants it: unchanged across a few polls.
QRect settledFrame(QWidget& window)
{
    QRect last;
    int same = 0;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            const QRect now = XProbe::frame(window.winId());
            same = now.isValid() && now == last && window.frameGeometry() == now ? same + 1 : 0;
            last = now;
            return same >= 3;
        },
        20000);
    return last;
}

// Opens a modal window with `open` and runs `script` on it once the window manager shows it.
// Whatever the script leaves, the window is closed before this returns, so a failure never
// leaves the test waiting. Fails when no modal window came.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& script)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (seen || !modal || !modal->isVisible() || !XProbe::viewable(modal->winId()))
            return;
        seen = true;
        poll.stop();
        script(modal);
        if (QApplication::activeModalWidget() == modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->hide();
        }
    });
    poll.start();
    QTimer::singleShot(0, open);
    QTRY_VERIFY_WITH_TIMEOUT(seen, 15000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// Presses keys on the X keyboard, into the window that has the focus.
void pressKeys(QWidget* window, const QString& keys)
{
    QTRY_VERIFY(window->isActiveWindow());
    QVERIFY(XProbe::xdotool({QStringLiteral("key"), keys}));
}

// A click of the X mouse at a point of the screen, once or twice.
void clickAt(const QPoint& at, int clicks = 1)
{
    QVERIFY(XProbe::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
}

QPoint centreOnScreen(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The quit question answered with the keys that answer it (Alt+Y for Yes, Alt+N for No).
void quitWith(Run& run, const QString& keys)
{
    whileModal([&run] { run.console().close(); },
               [&keys](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   QVERIFY(box);
                   QCOMPARE(box->windowTitle(), QStringLiteral("ルミボードアプリの終了確認"));
                   pressKeys(box, keys);
                   QTRY_VERIFY(!box->isVisible());
               });
}

// Minimises `window` through the window manager and waits for it and the console to be back
// on the screen, a modal window with the keys again: none of them has a task bar entry.
void minimiseAndSeeItBack(QWidget* window, QWidget& console)
{
    bool minimised = false;
    const QMetaObject::Connection watch =
        QObject::connect(window->windowHandle(), &QWindow::windowStateChanged,
                         [&minimised](Qt::WindowState state) { minimised |= state == Qt::WindowMinimized; });
    const auto disconnect = qScopeGuard([&watch] { QObject::disconnect(watch); });
    // A request that reaches the window manager while it is still busy with the window (a loaded
    // machine, the sanitizer build) can be dropped: ask again until the window was minimised.
    QDeadlineTimer deadline(30000);
    while (!minimised && !deadline.hasExpired()) {
        QVERIFY(XProbe::xdotool({QStringLiteral("windowminimize"), QString::number(window->winId())}));
        if (QTest::qWaitFor([&minimised] { return minimised; }, 2000))
            break;
    }
    QVERIFY(minimised);
    QTRY_VERIFY_WITH_TIMEOUT(XProbe::viewable(window->winId()) && XProbe::viewable(console.winId()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized() && !console.isMinimized(), 20000);
    if (window->isModal())
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 20000);
}

// The window kinds of the program and how each one is opened over the console.
enum class WindowKind {
    Console,
    Options,
    QuitQuestion,
    Message,
    DigitSettings,
    VersionBox,
    DateChoice,
    Speech,
    Remote
};

void openWindow(Run& run, WindowKind kind)
{
    frmCtl& console = run.console();
    switch (kind) {
    case WindowKind::Console:
    case WindowKind::Remote:
        break;
    case WindowKind::Options:
        console.ui().Command4->click();
        break;
    case WindowKind::QuitQuestion:
        console.close();
        break;
    case WindowKind::Message:
        MsgBox::show(QStringLiteral("系統データがありません。"), MsgBox::Exclamation);
        break;
    case WindowKind::DigitSettings: {
        int16_t zeroMode = 0;
        int16_t shift = 0;
        int16_t fillZero = 0;
        ResourceLibrary::instance().Call_dlg100(&console, 4, zeroMode, shift, fillZero);
        break;
    }
    case WindowKind::VersionBox:
        console.ui().Command8->click();
        break;
    case WindowKind::DateChoice: {
        SystemTime date{};
        SystemTimeDate::setDate(date, QDate(2025, 4, 1));
        ResourceLibrary::instance().Call_dlg111(&console, date);
        break;
    }
    case WindowKind::Speech:
        SpeechSettingsDialog::open(&console, QStringLiteral("音声の調節"));
        break;
    }
}

// The Motif functions a window asks of the window manager: nullopt when it asks for none in
// particular (every function, the manager's default).
std::optional<quint32> motifFunctions(WId window)
{
    const QStringList fields = XProbe::property(window, QStringLiteral("_MOTIF_WM_HINTS")).split(QLatin1Char(','));
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const quint32 flags = fields[0].trimmed().toUInt(&ok, 0);
    const quint32 functions = fields[1].trimmed().toUInt(&ok, 0);
    constexpr quint32 HintsFunctions = 0x1;
    constexpr quint32 FunctionAll = 0x1;
    if (!ok || !(flags & HintsFunctions) || (functions & FunctionAll))
        return std::nullopt;
    return functions;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void restartsKeepThePlaces_data();
    void restartsKeepThePlaces();
    void previewAtTheCornerStaysOnTheScreen();
    void optionsDialogCannotBeMinimised();
    void framesOfferTheirBoxesOnly_data();
    void framesOfferTheirBoxesOnly();
    void quitQuestionSpeaksJapanese();
    void cellTopRowOpensItsSettings_data();
    void cellTopRowOpensItsSettings();
    void fullScreenBoardLeftWithEsc();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void DesktopTest::initTestCase()
{
    // The window manager is there once it frames a window: on a busy machine it may still be
    // setting itself up when the fixture has seen it start.
    QWidget probe;
    probe.resize(60, 40);
    probe.show();
    QTRY_VERIFY_WITH_TIMEOUT(XProbe::frame(probe.winId()).isValid(), 30000);
}

void DesktopTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("LB-120.in4"));
    mdlM_Tape::setEngineFactory([] { return std::make_unique<SpeechScripted>(); });
}

void DesktopTest::restartsKeepThePlaces_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QPoint>("consoleAt");
    QTest::addColumn<QPoint>("panelAt");
    QTest::newRow("first start's places") << false << QPoint() << QPoint();
    QTest::newRow("places from the settings file") << true << QPoint(701, 433) << QPoint(157, 91);
}

void DesktopTest::restartsKeepThePlaces()
{
    QFETCH(bool, stored);
    QFETCH(QPoint, consoleAt);
    QFETCH(QPoint, panelAt);
    {
        Run first(m_file);
        const QRect frame = settledFrame(first.console());
        // The first start puts the console's frame into the corner of the screen.
        QCOMPARE(frame.bottomRight(), availableArea().bottomRight());
        QCOMPARE(settledFrame(*first.panel).topLeft(), QPoint(0, 0));
        quitWith(first, QStringLiteral("alt+y"));
        QCOMPARE(first.modules->ended, 1);
    }
    if (stored) {
        IniData data = IniCodec::decode(fileBytes(m_file));
        data.ctrl.left = mdlIniIo::toTwips(consoleAt.x());
        data.ctrl.top = mdlIniIo::toTwips(consoleAt.y());
        data.form.left = mdlIniIo::toTwips(panelAt.x());
        data.form.top = mdlIniIo::toTwips(panelAt.y());
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(IniCodec::encode(data)) > 0);
    }
    const QByteArray bytes = fileBytes(m_file);
    QRect consoleFrame;
    QRect panelFrame;
    for (int start = 1; start <= 3; ++start) {
        Run run(m_file);
        const QRect c = settledFrame(run.console());
        const QRect p = settledFrame(*run.panel);
        if (start == 1) {
            consoleFrame = c;
            panelFrame = p;
            if (stored) {
                QCOMPARE(c.topLeft(), consoleAt);
                QCOMPARE(p.topLeft(), panelAt);
            } else {
                QCOMPARE(c.bottomRight(), availableArea().bottomRight());
            }
        }
        QCOMPARE(c, consoleFrame);
        QCOMPARE(p, panelFrame);
        quitWith(run, QStringLiteral("alt+y"));
        // Nothing moved, nothing changed: the file is the same to the byte, its places included.
        QCOMPARE(fileBytes(m_file), bytes);
    }
}

void DesktopTest::previewAtTheCornerStaysOnTheScreen()
{
    // The ticket's date and time stay the same from one picture to the next.
    FixedClock clock(QDateTime(QDate(2025, 4, 1), QTime(8, 15)));
    Clock::install(&clock);
    const auto systemClock = qScopeGuard([] { Clock::install(nullptr); });
    Run run(m_file);
    // Route 12 of the samples set at section 1, with the sample plug-in drawing its ticket.
    frmOption& options = run.modules->options(*run.panel);
    options.pageData().Text2[0]->setText(QStringLiteral(LUMI_SAMPLES));
    const QString rich = QDir(QStringLiteral(LUMI_SAMPLES)).filePath(QStringLiteral("plugins/rich.4SP"));
    options.pagePreview().chkUseSeiriPrev->click();
    options.pagePreview().txtSeiriPlgDir->setText(rich);
    QVERIFY(options.SetPlgin(rich) != 0);
    run.console().ui().Combo1->setCurrentIndex(1);
    UserWait::setWaitHook([](int) {});
    for (int key : {10, 1, 2, 11, 1})
        run.console().CommandButton1[size_t(key)]->click();
    run.console().Command1[1]->click();
    UserWait::setWaitHook(nullptr);
    QVERIFY(run.console().Command2[1]->isEnabled());

    const QRect corner = settledFrame(run.console());
    QCOMPARE(corner.bottomRight(), availableArea().bottomRight());
    QCOMPARE(corner.width(), frmCtl::NarrowWidth);

    QPushButton* toggle = run.console().ui().Check4;
    clickAt(centreOnScreen(toggle));
    QTRY_COMPARE(toggle->text(), QStringLiteral("<<"));
    const QRect wide = settledFrame(run.console());
    QCOMPARE(wide.width(), frmCtl::WideWidth);
    QVERIFY2(
        availableArea().contains(wide),
        qPrintable(
            QStringLiteral("frame %1,%2 %3 x %4").arg(wide.x()).arg(wide.y()).arg(wide.width()).arg(wide.height())));
    QCOMPARE(wide.right(), availableArea().right());
    QCOMPARE(wide.top(), corner.top());
    QVERIFY(run.console().picSeirikenPrev->visibleRegion().boundingRect().size() ==
            run.console().picSeirikenPrev->size());

    // The screen's corner with the console and its preview, frame included.
    const QRect shot = QRect(wide.topLeft() - QPoint(24, 24), wide.bottomRight()).intersected(availableArea());
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(shot);
    QVERIFY(!screen.isNull());
    QVERIFY(DocImages::keep(screen, QStringLiteral("console-preview-desktop.png")));

    clickAt(centreOnScreen(toggle));
    QTRY_COMPARE(toggle->text(), QStringLiteral(">>"));
    QCOMPARE(settledFrame(run.console()), corner);
    quitWith(run, QStringLiteral("alt+y"));
    const IniData data = IniCodec::decode(fileBytes(m_file));
    QCOMPARE(QPoint(mdlIniIo::fromTwips(data.ctrl.left), mdlIniIo::fromTwips(data.ctrl.top)), corner.topLeft());
}

void DesktopTest::optionsDialogCannotBeMinimised()
{
    Run run(m_file);
    settledFrame(run.console());
    whileModal([&run] { run.console().ui().Command4->click(); },
               [&run](QWidget* modal) {
                   QCOMPARE(modal->windowTitle(), QStringLiteral("オプション"));
                   // The frame offers no minimise, maximise or close box.
                   QVERIFY(!(modal->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                                     Qt::WindowCloseButtonHint)));
                   // A window manager that minimises it all the same does not keep it minimised.
                   minimiseAndSeeItBack(modal, run.console());
                   // Just back from the window manager, the dialog may not take the first click
                   // yet (a loaded machine): click again until it closes.
                   QWidget* ok = run.modules->options(*run.panel).Command4;
                   for (int attempt = 0; attempt < 5 && modal->isVisible(); ++attempt) {
                       clickAt(centreOnScreen(ok));
                       if (QTest::qWaitFor([modal] { return !modal->isVisible(); }, 3000))
                           break;
                   }
                   QVERIFY(!modal->isVisible());
               });
    QVERIFY(run.console().isEnabled());
    quitWith(run, QStringLiteral("alt+y"));
}

void DesktopTest::framesOfferTheirBoxesOnly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("console") << int(WindowKind::Console) << QStringLiteral("集中操作盤") << true;
    QTest::newRow("options dialog") << int(WindowKind::Options) << QStringLiteral("オプション") << false;
    QTest::newRow("quit question") << int(WindowKind::QuitQuestion) << QStringLiteral("ルミボードアプリの終了確認")
                                   << true;
    QTest::newRow("message box") << int(WindowKind::Message) << QString() << true;
    QTest::newRow("digit settings") << int(WindowKind::DigitSettings) << QStringLiteral("表示桁の設定") << true;
    QTest::newRow("version box") << int(WindowKind::VersionBox) << QString() << true;
    QTest::newRow("date choice") << int(WindowKind::DateChoice) << QString() << true;
    QTest::newRow("speech settings") << int(WindowKind::Speech) << QStringLiteral("音声の調節") << true;
    QTest::newRow("remote window") << int(WindowKind::Remote) << QStringLiteral("リモート操作") << true;
}

void DesktopTest::framesOfferTheirBoxesOnly()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(bool, closeBox);
    Run run(m_file);
    settledFrame(run.console());
    // The remote console switched off, its token in the test's folder.
    RemoteLink remote(*run.panel);
    RemoteCommandLine line;
    line.tokenFile = m_dir->filePath(QStringLiteral("remote-token"));
    QString startLine;
    QTextStream out(&startLine);
    QString error;
    QVERIFY2(remote.setUp(line, out, &error), qPrintable(error));

    const auto check = [&](QWidget* window) {
        if (!title.isEmpty())
            QCOMPARE(window->windowTitle(), title);
        QVERIFY(XProbe::frame(window->winId()).isValid());
        const QString motif = XProbe::property(window->winId(), QStringLiteral("_MOTIF_WM_HINTS"));
        QString actions;
        QTRY_VERIFY(
            !(actions = XProbe::property(window->winId(), QStringLiteral("_NET_WM_ALLOWED_ACTIONS"))).isEmpty());
        const QByteArray seen =
            (QStringLiteral("_MOTIF_WM_HINTS = ") + motif + QStringLiteral("; _NET_WM_ALLOWED_ACTIONS = ") + actions)
                .toUtf8();
        // What the window asks: moving and closing at most, never minimising or maximising.
        constexpr quint32 Minimize = 0x8;
        constexpr quint32 Maximize = 0x10;
        constexpr quint32 Close = 0x20;
        const std::optional<quint32> functions = motifFunctions(window->winId());
        QVERIFY2(functions, seen.constData());
        QVERIFY2(!(*functions & (Minimize | Maximize)), seen.constData());
        QVERIFY2(bool(*functions & Close) == closeBox, seen.constData());
        // What the window manager offers: no maximising, as none of these windows can grow (openbox
        // takes maximising from the size hints, not from the Motif functions).
        QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")), seen.constData());
        QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), seen.constData());
        // Minimising, which openbox offers whatever a window asks: the window comes back.
        if (actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")))
            minimiseAndSeeItBack(window, run.console());
    };

    const auto which = WindowKind(kind);
    if (which == WindowKind::Console) {
        check(&run.console());
    } else if (which == WindowKind::Remote) {
        remote.showWindow();
        QWidget& window = remote.window();
        QTRY_VERIFY(XProbe::viewable(window.winId()));
        settledFrame(window);
        check(&window);
        window.close();
    } else {
        whileModal([&run, which] { openWindow(run, which); }, check);
    }
    quitWith(run, QStringLiteral("alt+y"));
}

void DesktopTest::quitQuestionSpeaksJapanese()
{
    Run run(m_file);
    settledFrame(run.console());
    const auto ask = [&run](const QString& keys) {
        whileModal([&run] { run.console().close(); },
                   [&keys](QWidget* modal) {
                       auto* box = qobject_cast<QMessageBox*>(modal);
                       QVERIFY(box);
                       QCOMPARE(box->text(), QStringLiteral("ルミボードアプリを終了しますか？"));
                       QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
                       QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
                       // No minimise or maximise box asked of the window manager.
                       QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
                       pressKeys(box, keys);
                       QTRY_VERIFY(!box->isVisible());
                   });
    };
    ask(QStringLiteral("alt+n"));
    QCOMPARE(run.modules->ended, 0);
    QVERIFY(run.console().isVisible());
    QVERIFY(!QFile::exists(m_file));
    ask(QStringLiteral("alt+y"));
    QCOMPARE(run.modules->ended, 1);
    QVERIFY(QFile::exists(m_file));
}

void DesktopTest::cellTopRowOpensItsSettings_data()
{
    QTest::addColumn<int>("cell");
    // Rows 1, 3 and 6 have their labels reaching a pixel into the cells; rows 2 and 7 do not.
    for (int cell : {1, 20, 37, 91, 109})
        QTest::newRow(qPrintable(QStringLiteral("cell %1").arg(cell))) << cell;
}

void DesktopTest::cellTopRowOpensItsSettings()
{
    QFETCH(int, cell);
    Run run(m_file);
    settledFrame(*run.panel);
    const QRect rect = PanelLayout::cellRect(cell);
    const QPoint topRow = run.panel->mapToGlobal(QPoint(rect.center().x(), rect.top()));
    bool consoleDisabled = false;
    whileModal([topRow] { clickAt(topRow, 2); },
               [&](QWidget* modal) {
                   QCOMPARE(modal->windowTitle(), QStringLiteral("表示桁の設定"));
                   consoleDisabled = !run.console().isEnabled();
               });
    QVERIFY(consoleDisabled);
    QVERIFY(run.console().isEnabled());
    quitWith(run, QStringLiteral("alt+y"));
}

// The full-screen board under the window manager: the whole screen, the console still viewable
// in front of it on the one screen, and Esc on the board (after a click on it) leaves it for
// the place it had.
void DesktopTest::fullScreenBoardLeftWithEsc()
{
    Run run(m_file);
    const QRect before = settledFrame(*run.panel);
    const WId board = run.panel->winId();
    run.panel->setFullScreen(true);
    QTRY_COMPARE_WITH_TIMEOUT(XProbe::client(board), QGuiApplication::primaryScreen()->geometry(), 10000);
    QVERIFY(
        XProbe::property(board, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));
    QVERIFY(XProbe::viewable(run.console().winId()));
    QTRY_VERIFY(run.console().isActiveWindow());

    clickAt(QPoint(4, 4)); // the black margin above the board
    pressKeys(run.panel.get(), QStringLiteral("Escape"));
    QTRY_VERIFY(!run.panel->isBoardFullScreen());
    QTRY_COMPARE_WITH_TIMEOUT(XProbe::client(board).size(), QSize(1018, 305), 10000);
    QCOMPARE(settledFrame(*run.panel), before);
    quitWith(run, QStringLiteral("alt+y"));
}

// Run as `tst_desktop --doc-images DIR previewAtTheCornerStaysOnTheScreen` on a desktop (the
// doc-images target does so), it keeps the picture of the console at the screen's corner in DIR.
int main(int argc, char* argv[])
{
    DocImages::takeOption(argc, argv);
    // The fixture's desktop: its display number is known only once the server runs.
    if (const QString dir = qEnvironmentVariable("LUMI_DESKTOP_DIR"); !dir.isEmpty()) {
        QFile display(QDir(dir).filePath(QStringLiteral("display")));
        if (!display.open(QIODevice::ReadOnly)) {
            qCritical("no desktop in %s", qPrintable(dir));
            return 1;
        }
        qputenv("DISPLAY", display.readAll().trimmed());
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    AppStart::prepare(app);
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"

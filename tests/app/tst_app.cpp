/*
 * Drives a two-window Qt board application, a display panel with its operating console, through
 * start-up, buttons, sliders and quitting, and checks its calculations on their own. Window tests
 * mostly build a Board, which starts a panel on recording modules and then empties the record, so
 * that a test compares just the calls its own action caused. Table-driven tests take their rows
 * from the _data function of the same name, which Qt Test runs first. Scripted message boxes and
 * resource libraries have to be in place before the action that opens a dialog, because they
 * answer in place of a user.
 */
#include <QTest>

#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/ModalGuard.h"
#include "app/PanelLayout.h"
#include "app/PanelPicture.h"
#include "app/Placement.h"
#include "app/PlatformChoice.h"
#include "app/QtTranslations.h"
#include "app/ReversedScrollBar.h"
#include "app/VersionText.h"
#include "app/WindowShape.h"
#include "app/frmCtl.h"
#include "app/mdlK51_000.h"
#include "clock/Clock.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "support/FixedClock.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedResourceLibrary.h"
#include "text/AppInfo.h"
#include "text/BoardSize.h"

#include "ui_frmCtl.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <optional>

namespace {

// Records every call the panel and the console make into the other modules, in order.
class RecordingModules : public AppModules
{
public:
    // One text per call in the order of arrival, with arguments for those calls whose values the
    // tests compare.
    QStringList calls;
    // Runs inside showOptionsDialog, where a test can look at the windows as they are while the
    // dialog would be open. May stay empty.
    std::function<void()> duringOptions;

    void setDefaultOptions(Form1&) override { calls << QStringLiteral("setDefaultOptions"); }
    void showOptionsDialog(Form1&) override
    {
        // Noted before the callback runs, so calls that the callback causes come after this entry.
        calls << QStringLiteral("showOptionsDialog");
        if (duringOptions)
            duringOptions();
    }
    void LoadIni(Form1&) override { calls << QStringLiteral("LoadIni"); }
    void SaveIni(Form1&) override { calls << QStringLiteral("SaveIni"); }
    // An empty name leaves "SetChimei()", the form that the quit and options tests expect.
    void SetChimei(Form1&, const QString& name) override { calls << QStringLiteral("SetChimei(%1)").arg(name); }
    void setStripScroll(Form1&, int16_t speed, int32_t wait) override
    {
        // Both numbers go into one entry, so a slider test sees the moved value beside the one
        // left alone: speed 500 with wait 0 gives "setStripScroll(500,0)".
        calls << QStringLiteral("setStripScroll(%1,%2)").arg(speed).arg(wait);
    }
    void SndCloseAll() override { calls << QStringLiteral("SndCloseAll"); }
    void TapeInit(frmCtl&) override { calls << QStringLiteral("TapeInit"); }
    void TapeRelease() override { calls << QStringLiteral("TapeRelease"); }
    // Ends nothing, so a test can go on after the quit steps and try to close a window again.
    void endProgram() override { calls << QStringLiteral("endProgram"); }
};

// Answers every message box with `answer`.
class ScriptedBoxes : public ScriptedMsgBox
{
public:
    explicit ScriptedBoxes(int answer) { setDefaultAnswer(answer); }
};

// Notes whether the panel was enabled while the version box was open.
class VersionBoxLibrary : public ScriptedResourceLibrary
{
public:
    // Keeps a reference, so the panel must outlive this library.
    explicit VersionBoxLibrary(const QWidget& panel) : m_panel(panel) {}
    // Empty until the version box is opened, which tells "never opened" from "opened while the
    // panel was disabled".
    std::optional<bool> panelEnabled;
    void Call_dlg110(QWidget* owner, int16_t kind, const QString& text) override
    {
        // Has to be read during the call, as the panel is enabled again by the time the click
        // returns to the test.
        panelEnabled = m_panel.isEnabled();
        ScriptedResourceLibrary::Call_dlg110(owner, kind, text);
    }

private:
    const QWidget& m_panel;
};

// A panel after its start-up, with the console it brought up.
struct Board
{
    // The order of these three members matters: the panel is built on a reference to the modules,
    // and the console reference comes from the panel. Destruction runs the other way, so the
    // modules outlive the panel.
    RecordingModules modules;
    Form1 panel{modules};
    frmCtl& console;

    // The start-up runs while the console reference is being initialised. Its calls
    // (setDefaultOptions, TapeInit, LoadIni) are in the record by then and are dropped here, so
    // tests start with an empty list.
    Board() : console(start(panel)) { modules.calls.clear(); }
    static frmCtl& start(Form1& panel)
    {
        panel.startUp();
        return *panel.console();
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first and once. A
// slot with a _data partner runs once for each row of that table.
class AppTest : public QObject
{
    Q_OBJECT

private slots:
    // Done before any test builds a widget, so that the same font substitutions hold for all of
    // them.
    void initTestCase() { Fonts::installSubstitutions(); }

    void placement_data();
    void placement();
    void widenedLeft_data();
    void widenedLeft();
    void clientWidthKeepsTheLayout_data();
    void clientWidthKeepsTheLayout();
    void platformChoice_data();
    void platformChoice();
    void minimisedWindowsWithoutATaskbarEntryComeBack();
    void standardButtonsSpeakJapanese();
    void disabledKeysLookDimmed();
    void startUpRunsItsStepsInOrder();
    void workAfterShownWaitsForTheFirstPaintOfEveryWindow();
    void workAfterShownRunsAtTheLatestAfterASecond();
    void captions();
    void versionText();
    void versionButtonShowsTheBoxWithThePanelDisabled();
    void quitAnsweredNoChangesNothing_data();
    void quitAnsweredNoChangesNothing();
    void quitAnsweredYesRunsTheQuitSteps();
    void optionsButtonDisablesBothWindows();
    void sliderChange_data();
    void sliderChange();
    void slidersHaveTheirLargerValueAtTheLeft();
    void dragStartsOnlyWithTheLeftButtonOnTheSurface_data();
    void dragStartsOnlyWithTheLeftButtonOnTheSurface();
    void roundedOutline_data();
    void roundedOutline();
    void keypadKeysShowTheirInnerFace();
    void seirikenTexts_data();
    void seirikenTexts();
    void seirikenNumSetOnThePanel();
    void seirikenErrorText();
    void panelPictureHasAPlateUnderEveryCell();
    void panelLayout_data();
    void panelLayout();
    void consoleLayout_data();
    void consoleLayout();
    void consoleStyleSheetScope_data();
    void consoleStyleSheetScope();
    void consoleGround_data();
    void consoleGround();
    void consoleStartState();
    void clockValues_data();
    void clockValues();
};

// The panel goes to the top-left of the screen and the console to the bottom-right, measured by
// its outer size: 1920 - 359 = 1561 and 1080 - 198 = 882.
void AppTest::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("consoleOuter");
    QTest::addColumn<QPoint>("panel");
    QTest::addColumn<QPoint>("console");
    QTest::newRow("1920x1080, console 359x198")
        << QRect(0, 0, 1920, 1080) << QSize(359, 198) << QPoint(0, 0) << QPoint(1561, 882);
    QTest::newRow("1024x768, widened console 606x198")
        << QRect(0, 0, 1024, 768) << QSize(606, 198) << QPoint(0, 0) << QPoint(418, 570);
    // The screen's own origin has to be added: 1920 + 1280 - 359 = 2841. A calculation from the
    // size alone would land on the neighbouring screen.
    QTest::newRow("screen right of another one")
        << QRect(1920, 0, 1280, 1024) << QSize(359, 198) << QPoint(1920, 0) << QPoint(2841, 826);
}

void AppTest::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, consoleOuter);
    const auto places = Placement::startPositions(screen, consoleOuter);
    QTEST(places.panel, "panel");
    QTEST(places.console, "console");
}

// The expected values correspond to a wide console of 600 pixels. The furthest right it may start
// is the area's right edge less 600, here 1920 - 600 = 1320; a window that starts further left
// stays where it is.
void AppTest::widenedLeft_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("expected");
    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("at the corner: left by the widening") << fullHd << 1561 << 1320;
    QTest::newRow("room to the right: stays") << fullHd << 400 << 400;
    QTest::newRow("ends exactly on the edge: stays") << fullHd << 1320 << 1320;
    QTest::newRow("one pixel over: one left") << fullHd << 1321 << 1320;
    // Again the edge counts in desktop coordinates: 1920 + 1280 - 600 = 2600.
    QTest::newRow("second screen at its right edge") << QRect(1920, 0, 1280, 1024) << 2841 << 2600;
    // 500 - 600 would give -100, so the area's left edge takes over and the console runs off at
    // the right instead.
    QTest::newRow("screen narrower than the console: at its left") << QRect(0, 0, 500, 400) << 141 << 0;
    // Going to the left edge at 0 would move the window right. Widening moves a window left or not
    // at all, so -50 stays.
    QTest::newRow("already partly off at the left: not moved right") << QRect(0, 0, 500, 400) << -50 << -50;
}

void AppTest::widenedLeft()
{
    QFETCH(QRect, area);
    QFETCH(int, left);
    QTEST(Placement::widenedLeft(left, frmCtl::WideWidth, area), "expected");
}

// The client width is the outer width less the left and right borders, but never less than the
// layout needs. The top and bottom margins play no part.
void AppTest::clientWidthKeepsTheLayout_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("frameKnown");
    QTest::addColumn<int>("expected");
    const int narrow = frmCtl::NarrowWidth;
    // The empty margins don't count here, because the frame is not known yet. The mutter row has
    // the same margins with the frame known, and there the client takes the full outer width.
    QTest::newRow("no frame yet: the layout's border") << narrow << QMargins() << false << frmCtl::ClientWidth;
    // 359 less one pixel on each side.
    QTest::newRow("openbox, 1 px borders: wider client") << narrow << QMargins(1, 20, 1, 1) << true << 357;
    QTest::newRow("mutter, no visible borders") << narrow << QMargins(0, 35, 0, 0) << true << narrow;
    QTest::newRow("the layout's 3 px borders") << narrow << QMargins(3, 22, 3, 3) << true << frmCtl::ClientWidth;
    // Taking off 5 pixels on each side would leave 359 - 10 = 349 for the client and cut into the
    // layout. The layout's width wins, and the window becomes wider than asked for.
    QTest::newRow("xfwm4, 5 px borders: the layout kept, the frame wider")
        << narrow << QMargins(5, 29, 5, 5) << true << frmCtl::ClientWidth;
    QTest::newRow("wide console under xfwm4")
        << frmCtl::WideWidth << QMargins(5, 29, 5, 5) << true << frmCtl::WideWidth - frmCtl::BorderWidth;
}

void AppTest::clientWidthKeepsTheLayout()
{
    QFETCH(int, outer);
    QFETCH(QMargins, frame);
    QFETCH(bool, frameKnown);
    QTEST(Placement::clientWidth(outer, frame, frameKnown, frmCtl::BorderWidth), "expected");
}

// The first three columns stand for environment values, where an empty text counts as not set. An
// empty platform in the result leaves the choice to Qt, and reasonHas is a part that the
// explanation must contain.
void AppTest::platformChoice_data()
{
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("reasonHas");
    // The first argument is the program's name, so this list holds no option.
    const QStringList none = {QStringLiteral("LB-120")};
    QTest::newRow("X alone: xcb") << ""
                                  << ":0"
                                  << "" << none << "xcb"
                                  << ":0";
    // X wins when both displays are there. Wayland is chosen when it is the only one.
    QTest::newRow("Wayland desktop with XWayland: xcb") << ""
                                                        << ":1"
                                                        << "wayland-0" << none << "xcb"
                                                        << "Wayland";
    QTest::newRow("Wayland alone: wayland") << ""
                                            << ""
                                            << "wayland-0" << none << "wayland"
                                            << "not stored";
    // A platform the user has set comes before the displays, so nothing is chosen although both
    // are there.
    QTest::newRow("QT_QPA_PLATFORM kept") << "wayland"
                                          << ":1"
                                          << "wayland-0" << none << ""
                                          << "QT_QPA_PLATFORM";
    QTest::newRow("-platform kept") << ""
                                    << ":1"
                                    << "wayland-0" << QStringList{"LB-120", "-platform", "wayland"} << ""
                                    << "-platform";
    // The spelling with two dashes and the name joined by "=" counts as well.
    QTest::newRow("-platform=NAME kept") << ""
                                         << ":1"
                                         << "" << QStringList{"LB-120", "--platform=offscreen"} << ""
                                         << "-platform";
    // As the last argument, the option has no name after it. It is passed over and the display
    // decides, which gives xcb.
    QTest::newRow("-platform without a name: not a choice") << ""
                                                            << ":1"
                                                            << "" << QStringList{"LB-120", "-platform"} << "xcb"
                                                            << ":1";
    QTest::newRow("no display at all: Qt's own") << ""
                                                 << ""
                                                 << "" << none << ""
                                                 << "neither";
}

void AppTest::platformChoice()
{
    QFETCH(QString, qpa);
    QFETCH(QString, x);
    QFETCH(QString, wayland);
    QFETCH(QStringList, arguments);
    // The values come from this table and not from the process, so the outcome does not depend on
    // the desktop the test runs on.
    const QHash<QByteArray, QString> env = {{"QT_QPA_PLATFORM", qpa}, {"DISPLAY", x}, {"WAYLAND_DISPLAY", wayland}};
    const PlatformChoice::Choice choice =
        PlatformChoice::choose([&env](const char* name) { return env.value(name); }, arguments);
    QTEST(choice.platform, "platform");
    QFETCH(QString, reasonHas);
    // Only a part of the reason is compared, which leaves its wording free. The whole text is
    // printed when the check fails.
    QVERIFY2(choice.reason.contains(reasonHas), qPrintable(choice.reason));
}

void AppTest::minimisedWindowsWithoutATaskbarEntryComeBack()
{
    // No line of this test restores a window itself, so the guard has to stay in scope through
    // both halves.
    ModalGuard guard(*qApp);
    QWidget tool(nullptr, Qt::Tool);
    tool.resize(100, 50);
    tool.show();
    QWidget normal;
    normal.resize(100, 50);
    normal.show();
    QDialog dialog(&tool);
    // Set before show(), because a change of modality has no effect on a window that is already
    // visible.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A modal dialog minimised brings back the tool window that went with it.
    tool.setWindowState(Qt::WindowMinimized);
    dialog.setWindowState(Qt::WindowMinimized);
    // The windows come back through the event loop, so the condition is polled instead of checked
    // once.
    QTRY_VERIFY(!dialog.isMinimized() && !tool.isMinimized());
    QVERIFY(dialog.isVisible() && tool.isVisible());

    // A window with a taskbar entry may stay minimised: the user has a way back.
    dialog.hide();
    normal.setWindowState(Qt::WindowMinimized);
    tool.setWindowState(Qt::WindowMinimized);
    // Waiting for the tool window first gives the event loop time to act. Only then does it mean
    // something that the normal window is still minimised.
    QTRY_VERIFY(!tool.isMinimized());
    QVERIFY(normal.isMinimized());
}

void AppTest::standardButtonsSpeakJapanese()
{
    // Installed before the box is built, so that its standard buttons are created with the
    // translated texts.
    QVERIFY(QtTranslations::install(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    // The mnemonics stay: Alt+Y answers yes, Alt+N no.
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // translate() returns the source text when it finds no translation, so any difference shows
    // that the file dialog's texts are covered too.
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
}

void AppTest::disabledKeysLookDimmed()
{
    Board board;
    // One digit key and one key with a word (系統) stand for the two kinds of caption.
    QPushButton* digit = board.console.CommandButton1[7];
    QPushButton* mode = board.console.CommandButton1[10];
    // Takes the colour at (4, 4), which lies on the visible face of a key, as that begins at (2,
    // 2), and near its corner, away from the caption.
    const auto face = [](QPushButton* key) { return key->grab().toImage().pixelColor(4, 4); };
    const QColor digitOn = face(digit);
    const QColor modeOn = face(mode);
    // The keypad frame is locked as a cleared display locks it.
    board.console.Frame1[1]->setEnabled(false);
    // Only the frame was disabled. Qt passes that on to its children, and this is how the keys are
    // locked.
    QVERIFY(!digit->isEnabled());
    QVERIFY(face(digit).lightness() < digitOn.lightness());
    QVERIFY(face(mode).lightness() < modeOn.lightness());
    board.console.Frame1[1]->setEnabled(true);
    // Unlocking must bring back the very same colour, not just a lighter one.
    QCOMPARE(face(digit), digitOn);
}

void AppTest::startUpRunsItsStepsInOrder()
{
    // A box that opened unexpectedly would be answered and recorded instead of holding up the
    // test; the check further down wants none.
    ScriptedBoxes boxes(MsgBox::No);
    // Built by hand and not through Board, which would have dropped the start-up calls that are
    // compared here.
    RecordingModules modules;
    Form1 panel(modules);
    panel.startUp();
    // The whole list is compared, so a missing, additional or swapped step fails.
    QCOMPARE(modules.calls, QStringList({"setDefaultOptions", "TapeInit", "LoadIni"}));
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(panel.isVisible());
    QVERIFY(panel.console()->isVisible());
    QCOMPARE(panel.pos(), QPoint(0, 0));
    const QRect screen = panel.screen()->geometry();
    // frameGeometry() includes the window frame, so it is the outer corner that meets the corner
    // of the screen. Both rectangles count their last pixel the same way and can be compared
    // directly.
    QCOMPARE(panel.console()->frameGeometry().bottomRight(), screen.bottomRight());
    // All three backlight modes start with the built-in picture, and it is the background.
    QVERIFY(!panel.imgRes[0].isNull());
    QCOMPARE(panel.imgRes[1], panel.imgRes[0]);
    QCOMPARE(panel.imgRes[2], panel.imgRes[0]);
    QCOMPARE(panel.picture(), panel.imgRes[0]);
    // The labels use full-width digits, which are different characters from "1" and "120".
    QCOMPARE(panel.lblSeiriNum[1]->text(), QStringLiteral("１"));
    QCOMPARE(panel.lblSeiriNum[120]->text(), QStringLiteral("１２０"));
    // The one-second interval is set, but start-up leaves the timer stopped.
    QVERIFY(!panel.Timer1->isActive());
    QCOMPARE(panel.Timer1->interval(), 1000);
    QCOMPARE(panel.mask(), WindowShape::roundRect(QRect(0, 0, 1018, 305), 2, 2));
}

void AppTest::workAfterShownWaitsForTheFirstPaintOfEveryWindow()
{
    QWidget first;
    QWidget second;
    first.resize(40, 30);
    second.resize(40, 30);
    int runs = 0;
    // The work has to wait for both windows. It also runs after about a second without them, as
    // the next test shows, so the steps up to the check for 0 must stay short.
    AppStart::afterShown({&first, &second}, [&] { ++runs; });
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QCoreApplication::processEvents();
    // The first window has been exposed and its events handled, but the second has not been shown.
    // One window alone must not start the work.
    QCOMPARE(runs, 0);
    second.show();
    QTRY_COMPARE(runs, 1);
    // Later paints run nothing more.
    first.repaint();
    second.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void AppTest::workAfterShownRunsAtTheLatestAfterASecond()
{
    QWidget neverShown;
    int runs = 0;
    // This window never paints, so only the time limit can start the work.
    AppStart::afterShown({&neverShown}, [&] { ++runs; });
    QCoreApplication::processEvents();
    // The work must not run at once just because no paint is under way.
    QCOMPARE(runs, 0);
    // The 5000 ms are room for a slow machine. The check proves that the work does run, not that
    // it takes exactly a second.
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
}

void AppTest::captions()
{
    Board board;
    QCOMPARE(board.panel.windowTitle(), QStringLiteral("ルミボードアプリケーション - 型番:") + AppInfo::exeBaseName());
    // Pins the name itself. The title check above uses the same function on both sides and would
    // accept any name it returned.
    QCOMPARE(AppInfo::exeBaseName(), QStringLiteral("tst_app"));
    QCOMPARE(board.console.windowTitle(), QStringLiteral("集中操作盤"));
    QVERIFY(board.panel.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(board.panel.size(), QSize(1018, 305));
    // 359 pixels wide and 173 high: the width is the outer one, the height the client's.
    QCOMPARE(board.console.frameGeometry().width(), 359);
    QCOMPARE(board.console.height(), 173);
    // The console can be closed but neither minimised nor maximised from its title bar.
    QVERIFY(!(board.console.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(board.console.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(board.console.windowFlags() & Qt::WindowCloseButtonHint);
}

void AppTest::versionText()
{
    // The arguments are the name, the three parts of the version and the year that ends the last
    // line with text.
    const QString text = VersionText::compose(QStringLiteral("LB-120"), 1, 2, 30, 2026);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 6); // five lines, each ended by CR LF
    QCOMPARE(lines[0], QStringLiteral("型番：LB-120"));
    QCOMPARE(lines[1], QStringLiteral("バージョン：1.2.30"));
    QCOMPARE(lines[2], QString());
    QVERIFY(lines[3].startsWith(QStringLiteral("配布元：")));
    QVERIFY(lines[4].startsWith(QStringLiteral("開  発：")));
    QVERIFY2(lines[4].endsWith(QStringLiteral("-2026")), qPrintable(lines[4]));
    QCOMPARE(lines[5], QString());
    QVERIFY(!text.contains(QChar(0xA9))); // no sign the code page cannot hold

    // A year unlike the one given to compose() above shows that current() takes it from the
    // installed clock.
    const FixedClock clock(QDateTime(QDate(2031, 4, 1), QTime(9, 0)));
    Clock::install(&clock);
    const QString current = VersionText::current();
    // Put back before the checks, because a failed check returns from the function at once and
    // would leave a pointer to the destroyed local clock installed.
    Clock::install(nullptr);
    // Only the beginning and the end are compared; the version numbers come from AppInfo, so a new
    // version needs no change here.
    QVERIFY(current.startsWith(QStringLiteral("型番：tst_app\r\nバージョン：%1.%2.%3\r\n")
                                   .arg(AppInfo::versionMajor())
                                   .arg(AppInfo::versionMinor())
                                   .arg(AppInfo::versionRevision())));
    QVERIFY(current.endsWith(QStringLiteral("-2031\r\n")));
}

void AppTest::versionButtonShowsTheBoxWithThePanelDisabled()
{
    Board board;
    VersionBoxLibrary library(board.panel);
    {
        // The replacement lasts just for the click. The library itself lives on outside the block
        // and keeps the calls it recorded.
        ScopedResourceLibrary use(library);
        board.console.ui().Command8->click();
    }
    QCOMPARE(library.callNames(), QStringList({"Call_dlg110"}));
    const auto& call = library.calls().at(0);
    // The box belongs to the console, where the button is, although it is the panel that gets
    // disabled.
    QCOMPARE(call.owner, &board.console);
    QCOMPARE(call.args, QVariantList({1, VersionText::current()}));
    // Fails on true and also on an empty value, so it proves both that the box was opened and that
    // the panel was disabled then.
    QCOMPARE(library.panelEnabled, std::optional<bool>(false));
    QVERIFY(board.panel.isEnabled());
    QVERIFY(board.console.isEnabled());
}

void AppTest::quitAnsweredNoChangesNothing_data()
{
    QTest::addColumn<bool>("byPanel");
    QTest::newRow("console closed") << false;
    QTest::newRow("panel closed") << true;
}

void AppTest::quitAnsweredNoChangesNothing()
{
    QFETCH(bool, byPanel);
    Board board;
    ScriptedBoxes boxes(MsgBox::No);
    // The two windows have different types, and the conditional operator needs a common one.
    // Casting the first to QWidget& lets the second convert to it.
    QWidget& target = byPanel ? static_cast<QWidget&>(board.panel) : board.console;
    // close() returns false when the window refuses the close event.
    QVERIFY(!target.close());

    // One question, whichever window was closed: closing one must not make the other ask as well.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, QStringLiteral("ルミボードアプリを終了しますか？"));
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("ルミボードアプリの終了確認"));
    QCOMPARE(boxes.shown()[0].style, MsgBox::YesNo | MsgBox::Question);
    QVERIFY(board.modules.calls.isEmpty());
    QVERIFY(board.console.isVisible());
    QVERIFY(board.panel.isVisible());
    // Asked again on the next try.
    QVERIFY(!board.console.close());
    // The count goes from 1 to 2, so a "no" is not remembered.
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY(board.modules.calls.isEmpty());
}

void AppTest::quitAnsweredYesRunsTheQuitSteps()
{
    Board board;
    ScriptedBoxes boxes(MsgBox::Yes);
    QVERIFY(board.console.close());
    QCOMPARE(boxes.shown().size(), 1);
    // The order is part of the check: sound and tape are released first, the settings saved next,
    // and the end of the program comes last.
    QCOMPARE(board.modules.calls, QStringList({"SetChimei()", "SndCloseAll", "TapeRelease", "SaveIni", "endProgram"}));
    // Once the program is ending, nothing asks or saves a second time.
    board.panel.close();
    // The counts stay at one box and five calls, so closing the panel neither asks nor repeats a
    // step.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(board.modules.calls.size(), 5);
}

void AppTest::optionsButtonDisablesBothWindows()
{
    Board board;
    // Panel first, console second. Empty if the dialog is never opened, which fails the comparison
    // below.
    std::optional<std::pair<bool, bool>> enabledDuring;
    // Captures the locals by reference; the click below returns before they go out of scope.
    board.modules.duringOptions = [&] {
        enabledDuring = std::make_pair(board.panel.isEnabled(), board.console.isEnabled());
    };
    board.console.ui().Command4->click();
    QCOMPARE(enabledDuring, std::optional(std::make_pair(false, false)));
    QVERIFY(board.panel.isEnabled());
    QVERIFY(board.console.isEnabled());
    // After the dialog come two SetChimei calls, each with an empty name, and nothing more. In
    // particular, nothing is saved at this point.
    QCOMPARE(board.modules.calls, QStringList({"showOptionsDialog", "SetChimei()", "SetChimei()"}));
}

// Index 0 is the speed and index 1 the wait. The slider left alone reports its start value, 1 for
// the speed and 0 for the wait, so a wait of 1200 gives "setStripScroll(1,1200)".
void AppTest::sliderChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("call");
    QTest::newRow("wait to 1200") << 1 << 1200 << QStringLiteral("setStripScroll(1,1200)");
    QTest::newRow("speed to 500") << 0 << 500 << QStringLiteral("setStripScroll(500,0)");
    QTest::newRow("speed to its left end 2000") << 0 << 2000 << QStringLiteral("setStripScroll(2000,0)");
    QTest::newRow("wait to its left end 3000") << 1 << 3000 << QStringLiteral("setStripScroll(1,3000)");
}

void AppTest::sliderChange()
{
    QFETCH(int, index);
    QFETCH(int, value);
    Board board;
    board.console.HScroll1[size_t(index)]->setValue(value);
    QCOMPARE(board.console.Label1[size_t(index)]->text(), QString::number(value));
    // 1 - index is the other slider, whose label must still show its start value.
    QCOMPARE(board.console.Label1[size_t(1 - index)]->text(), index == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    // value(0) gives an empty text when no call was made, so the test fails with a message instead
    // of reading past the end of the list.
    QTEST(board.modules.calls.value(0), "call");
    // One change of value must lead to one call, even though a label and the strip both follow it.
    QCOMPARE(board.modules.calls.size(), 1);
}

void AppTest::slidersHaveTheirLargerValueAtTheLeft()
{
    Board board;
    ReversedScrollBar& speed = *board.console.HScroll1[0];
    // The ends are swapped compared with a plain scroll bar: the left end holds the maximum, 2000,
    // and the right end the minimum, 1.
    QCOMPARE(speed.leftEnd(), 2000);
    QCOMPARE(speed.rightEnd(), 1);
    QCOMPARE(board.console.HScroll1[1]->leftEnd(), 3000);
    QCOMPARE(board.console.HScroll1[1]->rightEnd(), 0);
    QCOMPARE(speed.value(), 1);
    // A click on the right arrow moves towards the right end: a smaller value.
    speed.setValue(1000);
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(speed.width() - 3, speed.height() / 2));
    // One click on an arrow changes the value by 1, here from 1000 to 999. The two clicks on the
    // left arrow below then lead to 1001.
    QCOMPARE(speed.value(), 999);
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(2, speed.height() / 2));
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(2, speed.height() / 2));
    QCOMPARE(speed.value(), 1001);
    // The label follows clicks as it follows setValue().
    QCOMPARE(board.console.Label1[0]->text(), QStringLiteral("1001"));
}

void AppTest::dragStartsOnlyWithTheLeftButtonOnTheSurface_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onSurface");
    QTest::addColumn<bool>("drags");
    QTest::newRow("left on the surface") << int(Qt::LeftButton) << true << true;
    QTest::newRow("right on the surface") << int(Qt::RightButton) << true << false;
    QTest::newRow("middle on the surface") << int(Qt::MiddleButton) << true << false;
    // A left press on a control belongs to that control and must not move the window.
    QTest::newRow("left on a control") << int(Qt::LeftButton) << false << false;
}

void AppTest::dragStartsOnlyWithTheLeftButtonOnTheSurface()
{
    QFETCH(int, button);
    QFETCH(bool, onSurface);
    QTEST(WindowShape::startsDrag(Qt::MouseButton(button), onSurface), "drags");
}

// The rectangle has 1018 by 305 pixels, so the last ones are at 1017 and 304. Rounding by 2 takes
// a single pixel from each corner: (0, 0) is out, while (1, 0) and (0, 1) are in.
void AppTest::roundedOutline_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-right corner") << QPoint(1017, 0) << false;
    QTest::newRow("bottom-left corner") << QPoint(0, 304) << false;
    QTest::newRow("bottom-right corner") << QPoint(1017, 304) << false;
    QTest::newRow("next to the top-left corner") << QPoint(1, 0) << true;
    QTest::newRow("below the top-left corner") << QPoint(0, 1) << true;
    QTest::newRow("above the bottom-right corner") << QPoint(1017, 303) << true;
    QTest::newRow("middle") << QPoint(500, 150) << true;
    QTest::newRow("past the right edge") << QPoint(1018, 150) << false;
}

void AppTest::roundedOutline()
{
    QFETCH(QPoint, pixel);
    QTEST(WindowShape::roundRect(QRect(0, 0, 1018, 305), 2, 2).contains(pixel), "inside");
}

void AppTest::keypadKeysShowTheirInnerFace()
{
    Board board;
    // All keys must have the same face, also key 0, which is one pixel higher than the others.
    for (QPushButton* key : board.console.CommandButton1) {
        const QRegion face = key->mask();
        // Covers x from 2 to 27 and y from 2 to 24. The checks that follow show that the corners
        // (2, 2) and (27, 24) are cut off while their neighbours remain.
        QCOMPARE(face.boundingRect(), QRect(2, 2, 26, 23));
        QVERIFY(!face.contains(QPoint(2, 2)));
        QVERIFY(!face.contains(QPoint(27, 24)));
        QVERIFY(face.contains(QPoint(3, 2)));
        QVERIFY(face.contains(QPoint(27, 3)));
    }
}

void AppTest::seirikenTexts_data()
{
    // Expected text of three labels; "=" stands for "left as it was".
    QTest::addColumn<int>("style");
    // Any value other than 0 pads, as the rows with 1 and -1 show. Padding fills up to two digits,
    // so 10 and 120 look the same with and without it.
    QTest::addColumn<int>("zeroPad");
    QTest::addColumn<double>("label1Size");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label120");
    // Styles 0 and 1 number every label. From 2 to 11 label 1 gets a word or stays blank: with an
    // even style label 2 counts from 1 and label 120 shows 119, with an odd style label 2 shows 2
    // and label 120 shows 120.
    QTest::newRow("0 counts from 1") << 0 << 0 << 11.0 << "１"
                                     << "２"
                                     << "１０"
                                     << "１２０";
    QTest::newRow("0 padded") << 0 << 1 << 11.0 << "０１"
                              << "０２"
                              << "１０"
                              << "１２０";
    QTest::newRow("1 counts from 0") << 1 << 0 << 11.0 << "０"
                                     << "１"
                                     << "９"
                                     << "１１９";
    QTest::newRow("1 padded") << 1 << -1 << 11.0 << "００"
                              << "０１"
                              << "０９"
                              << "１１９";
    QTest::newRow("2 な し then 1") << 2 << 0 << 10.0 << "な し"
                                    << "１"
                                    << "９"
                                    << "１１９";
    QTest::newRow("3 な し then 2") << 3 << 0 << 10.0 << "な し"
                                    << "２"
                                    << "１０"
                                    << "１２０";
    QTest::newRow("4 無 券 then 1") << 4 << 0 << 10.0 << "無 券"
                                    << "１"
                                    << "９"
                                    << "１１９";
    QTest::newRow("5 無 券 then 2 padded") << 5 << 1 << 10.0 << "無 券"
                                           << "０２"
                                           << "１０"
                                           << "１２０";
    QTest::newRow("6 券なし then 1") << 6 << 0 << 10.0 << "券なし"
                                     << "１"
                                     << "９"
                                     << "１１９";
    QTest::newRow("7 券なし then 2") << 7 << 0 << 10.0 << "券なし"
                                     << "２"
                                     << "１０"
                                     << "１２０";
    QTest::newRow("8 券無し then 1") << 8 << 0 << 10.0 << "券無し"
                                     << "１"
                                     << "９"
                                     << "１１９";
    QTest::newRow("9 券無し then 2") << 9 << 0 << 10.0 << "券無し"
                                     << "２"
                                     << "１０"
                                     << "１２０";
    // Label 1 is set to an empty text here, which is not the same as "=", and it gets the 10 point
    // size of the styles with a word.
    QTest::newRow("10 plain then 1") << 10 << 0 << 10.0 << ""
                                     << "１"
                                     << "９"
                                     << "１１９";
    QTest::newRow("11 plain then 2") << 11 << 0 << 10.0 << ""
                                     << "２"
                                     << "１０"
                                     << "１２０";
    // Only label 1 is written. The others have no text in the result and keep what they show.
    QTest::newRow("12 blanks label 1 only") << 12 << 0 << 10.0 << ""
                                            << "="
                                            << "="
                                            << "=";
    // Not a numbering style: no label gets a text, yet a size of 11 for label 1 is still returned.
    QTest::newRow("-1 changes no text") << -1 << 0 << 11.0 << "="
                                        << "="
                                        << "="
                                        << "=";
}

void AppTest::seirikenTexts()
{
    QFETCH(int, style);
    QFETCH(int, zeroPad);
    const auto result = mdlK51_000::seirikenTexts(int16_t(style), int16_t(zeroPad));
    QTEST(result.label1PointSize, "label1Size");
    // A label without an entry in the result becomes "=", which keeps "not touched" apart from
    // "set to an empty text".
    auto shown = [&](size_t i) { return result.text[i] ? *result.text[i] : QStringLiteral("="); };
    QTEST(shown(1), "label1");
    QTEST(shown(2), "label2");
    QTEST(shown(10), "label10");
    QTEST(shown(120), "label120");
    // Labels count from 1, so entry 0 must stay unset.
    QVERIFY(!result.text[0]);
}

void AppTest::seirikenNumSetOnThePanel()
{
    ScriptedBoxes boxes(MsgBox::Ok);
    RecordingModules modules;
    // The labels exist once the panel is constructed; no start-up is needed for this test.
    Form1 panel(modules);
    mdlK51_000::SeirikenNumSet(panel, 3, 0);
    QCOMPARE(panel.lblSeiriNum[1]->text(), QStringLiteral("な し"));
    QCOMPARE(panel.lblSeiriNum[1]->font().pointSizeF(), 10.0);
    QCOMPARE(panel.lblSeiriNum[2]->text(), QStringLiteral("２"));
    // Going back to plain numbers must also undo the smaller type that style 3 gave to label 1.
    mdlK51_000::SeirikenNumSet(panel, 0, 0);
    QCOMPARE(panel.lblSeiriNum[1]->text(), QStringLiteral("１"));
    QCOMPARE(panel.lblSeiriNum[1]->font().pointSizeF(), 11.0);
    QCOMPARE(panel.lblSeiriNum[1]->font().family(), Fonts::PGothic);
    QVERIFY(panel.lblSeiriNum[1]->font().bold());
    // Labels 2 to 120 keep their type.
    QCOMPARE(panel.lblSeiriNum[2]->font().pointSizeF(), 11.25);
    // Style 12 blanks label 1 and leaves the rest, so label 2 keeps the text from the call before.
    mdlK51_000::SeirikenNumSet(panel, 12, 0);
    QCOMPARE(panel.lblSeiriNum[1]->text(), QString());
    QCOMPARE(panel.lblSeiriNum[2]->text(), QStringLiteral("２"));
    QVERIFY(boxes.shown().isEmpty());
    // Entry 0 only fills the place before label 1. isHidden() is asked because the panel was never
    // shown, and isVisible() would be false for every label.
    QVERIFY(panel.lblSeiriNum[0]->isHidden());
}

void AppTest::seirikenErrorText()
{
    QCOMPARE(
        mdlK51_000::seirikenErrorText(AppError{9, QStringLiteral("範囲外")}),
        QStringLiteral("エラーです！\r\n\r\nコード：9\r\n\r\n内容：範囲外\r\n\r\nモジュール：IniIO-SeirikenNumSet( )"));
}

void AppTest::panelPictureHasAPlateUnderEveryCell()
{
    const QImage picture = PanelPicture::builtIn();
    // One pixel less each way than the window's 1018 by 305, so the last pixel is (1016, 303).
    QCOMPARE(picture.size(), QSize(1017, 304));
    QCOMPARE(picture.pixelColor(0, 0), PanelPicture::Surround);
    QCOMPARE(picture.pixelColor(1016, 303), PanelPicture::Surround);
    // A row holds 18 cells, so (i - 1) % 18 is 0 for the first cell of each row: 1, 19, 37 and so
    // on up to 109. The last row holds cells 109 to 120.
    for (int i = 1; i <= BoardSize::CellCount; ++i) {
        // A cell is 52 pixels wide, four digit places of 13. The segment probes below lie at 6,
        // 19, 32 and 45 from its left edge, about the middle of each place.
        const QRect cell = PanelLayout::cellRect(i);
        for (const QPoint& p : {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()})
            QVERIFY2(picture.pixelColor(p) == PanelPicture::Plate, qPrintable(QStringLiteral("cell %1").arg(i)));
        // An unlit segment is printed inside every digit place.
        for (int d = 0; d < 4; ++d)
            QCOMPARE(picture.pixelColor(cell.left() + d * 13 + 6, cell.top() + 2), PanelPicture::UnlitSegment);
        // Left of the first plate of a row lies the board; a light line parts every other plate
        // from the one before it.
        if ((i - 1) % 18 == 0)
            QCOMPARE(picture.pixelColor(cell.left() - 1, cell.top() + 5), PanelPicture::Board);
        else
            QCOMPARE(picture.pixelColor(PanelLayout::cellRect(i - 1).right() + 1, cell.top() + 5),
                     PanelPicture::Separator);
        // The label above the cell lies on the black strip.
        const QRect label = PanelLayout::labelRect(i);
        QCOMPARE(picture.pixelColor(label.center()), PanelPicture::Board);
    }
    // The seventh row ends after 12 plates.
    QCOMPARE(picture.pixelColor(672 + 10, 262 + 5), PanelPicture::Board);
    // Row 7 begins at y = 262 and column 18 at x = 944. The probe before this one lies just to the
    // right of cell 120, which ends at x = 668.
    QCOMPARE(picture.pixelColor(944 + 10, 262 + 5), PanelPicture::Board);
}

// The rows are not evenly spaced: their tops go from 38 to 76 and then to 113, steps of 38 and 37.
// In the first column the label starts two pixels to the right of its cell, at 21 instead of 19.
void AppTest::panelLayout_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRect>("cellRect");
    QTest::addColumn<QRect>("labelRect");
    QTest::newRow("1") << 1 << QRect(19, 38, 52, 20) << QRect(21, 23, 52, 16);
    QTest::newRow("18") << 18 << QRect(944, 38, 52, 20) << QRect(944, 23, 52, 16);
    QTest::newRow("19") << 19 << QRect(19, 76, 52, 20) << QRect(21, 60, 52, 16);
    QTest::newRow("37") << 37 << QRect(19, 113, 52, 20) << QRect(21, 98, 52, 16);
    // Row and column follow from 99 = 5 * 18 + 9: the sixth row and the tenth column.
    QTest::newRow("100") << 100 << QRect(509, 224, 52, 20) << QRect(509, 209, 52, 16);
    QTest::newRow("109") << 109 << QRect(19, 262, 52, 20) << QRect(21, 246, 52, 16);
    QTest::newRow("120") << 120 << QRect(617, 262, 52, 20) << QRect(617, 246, 52, 16);
}

void AppTest::panelLayout()
{
    QFETCH(int, cell);
    RecordingModules modules;
    Form1 panel(modules);
    QTEST(PanelLayout::cellRect(cell), "cellRect");
    QTEST(PanelLayout::labelRect(cell), "labelRect");
    // The real controls are held against the same rows as the functions, so the picture, which is
    // checked by cellRect, and the widgets stay in step.
    QTEST(panel.Degit[size_t(cell)]->geometry(), "cellRect");
    QTEST(panel.lblSeiriNum[size_t(cell)]->geometry(), "labelRect");
    QCOMPARE(panel.lblSeiriNum[size_t(cell)]->alignment(), Qt::AlignCenter);
}

void AppTest::consoleLayout_data()
{
    // These are object names. The geometry is relative to the parent widget, not to the console in
    // every case.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("keypad frame") << "Frame1_1" << QRect(2, -4, 133, 175) << "";
    // The same place as the keypad frame: the two lie on top of each other, and consoleStartState
    // checks which is in front.
    QTest::newRow("list frame") << "Frame1_0" << QRect(2, -4, 133, 175) << "";
    QTest::newRow("entry box") << "Label9" << QRect(17, 11, 103, 22) << "";
    QTest::newRow("key 7") << "CommandButton1_7" << QRect(22, 38, 30, 26) << "7";
    QTest::newRow("key 6") << "CommandButton1_6" << QRect(86, 65, 30, 26) << "6";
    QTest::newRow("key 2") << "CommandButton1_2" << QRect(54, 93, 30, 26) << "2";
    QTest::newRow("key 0") << "CommandButton1_0" << QRect(22, 121, 30, 27) << "0";
    QTest::newRow("key 系統") << "CommandButton1_10" << QRect(54, 121, 30, 26) << "系統";
    QTest::newRow("key 区間") << "CommandButton1_11" << QRect(86, 121, 30, 26) << "区間";
    QTest::newRow("keypad リセット") << "Command1_1" << QRect(22, 150, 92, 21) << "リセット";
    QTest::newRow("系統設定") << "Label5" << QRect(15, 17, 60, 14) << "系統設定";
    QTest::newRow("route list 0") << "List2_0" << QRect(6, 61, 31, 21) << "";
    QTest::newRow("route list 4") << "List2_4" << QRect(58, 61, 31, 21) << "";
    QTest::newRow("section list 2") << "List3_2" << QRect(114, 61, 15, 21) << "";
    QTest::newRow("lists リセット") << "Command1_0" << QRect(7, 97, 123, 21) << "リセット";
    QTest::newRow("表示消去") << "Check1" << QRect(142, 5, 85, 25) << "表示消去";
    QTest::newRow("データ戻し") << "Command2_0" << QRect(138, 33, 43, 50) << "データ戻し";
    QTest::newRow("データ送り") << "Command2_1" << QRect(182, 33, 46, 50) << "データ送り";
    QTest::newRow("speech group") << "grpM_Tape" << QRect(139, 84, 86, 85) << "音合使用不可";
    QTest::newRow("戻し") << "cmdTapeBack" << QRect(5, 15, 39, 46) << "戻し";
    QTest::newRow("調整") << "cmdTapeSet" << QRect(44, 62, 38, 20) << "調整";
    QTest::newRow("backlight") << "Frame2" << QRect(231, 4, 113, 48) << "バックライト";
    QTest::newRow("scroll frame") << "Frame6" << QRect(230, 52, 115, 94) << "";
    QTest::newRow("speed slider") << "HScroll1_0" << QRect(8, 27, 96, 12) << "";
    QTest::newRow("speed value") << "Label1_0" << QRect(70, 9, 38, 16) << "1";
    QTest::newRow("wait slider") << "HScroll1_1" << QRect(9, 60, 94, 12) << "";
    QTest::newRow("wait caption") << "Label3_1" << QRect(4, 43, 64, 14) << "ｽｸﾛｰﾙ間隔";
    QTest::newRow("深夜料金") << "Check2" << QRect(7, 75, 101, 18) << "深夜料金";
    QTest::newRow("設定...") << "Command4" << QRect(230, 150, 56, 20) << "設定...";
    QTest::newRow("ﾊﾞｰｼﾞｮﾝ") << "Command8" << QRect(286, 150, 58, 20) << "ﾊﾞｰｼﾞｮﾝ";
    QTest::newRow("preview toggle") << "Check4" << QRect(329, 3, 22, 20) << ">>";
    QTest::newRow("preview picture") << "picSeirikenPrev" << QRect(361, 26, 220, 93) << "";
}

void AppTest::consoleLayout()
{
    QFETCH(QString, name);
    Board board;
    // Searches the children at every depth, so controls inside frames are found by name as well.
    auto* w = board.console.findChild<QWidget*>(name);
    QVERIFY(w);
    QTEST(w->geometry(), "geometry");
    // Stays empty for lists, scroll bars and other widgets that have no caption, as their rows
    // expect.
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        caption = button->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        caption = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        caption = group->title();
    QTEST(caption, "caption");
}

void AppTest::consoleStyleSheetScope_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("styled");
    // The frames, keys and labels with looks of their own carry a style sheet; the console itself,
    // the list frame and the controls drawn by the plain style carry none, nor do the lists' views
    // and scroll bars: each control under a style sheet holds several kilobytes of its caches.
    QTest::newRow("console") << "frmCtl" << false;
    QTest::newRow("list frame") << "Frame1_0" << false;
    QTest::newRow("route list 0") << "List2_0" << false;
    QTest::newRow("section list 2") << "List3_2" << false;
    QTest::newRow("lists リセット") << "Command1_0" << false;
    QTest::newRow("表示消去") << "Check1" << false;
    QTest::newRow("設定...") << "Command4" << false;
    QTest::newRow("company list") << "Combo1" << false;
    QTest::newRow("keypad frame") << "Frame1_1" << true;
    QTest::newRow("key 7") << "CommandButton1_7" << true;
    QTest::newRow("系統設定") << "Label5" << true;
    QTest::newRow("データ送り") << "Command2_1" << true;
    QTest::newRow("戻し") << "cmdTapeBack" << true;
    QTest::newRow("backlight") << "Frame2" << true;
    QTest::newRow("深夜料金") << "Check2" << true;
    QTest::newRow("preview picture") << "picSeirikenPrev" << true;
}

void AppTest::consoleStyleSheetScope()
{
    QFETCH(QString, name);
    QFETCH(bool, styled);
    Board board;
    board.console.ensurePolished();
    // The console is not its own child, so findChild would not find it.
    QWidget* w = name == QStringLiteral("frmCtl") ? &board.console : board.console.findChild<QWidget*>(name);
    QVERIFY(w);
    // A list is a scroll area made of several widgets. Its viewport and both scroll bars must give
    // the same answer as the list itself.
    QList<QWidget*> parts{w};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        parts << area->viewport() << area->horizontalScrollBar() << area->verticalScrollBar();
    // Qt gives a widget this internal style when a style sheet applies to it. The class is not
    // public, so it is asked for by name.
    for (QWidget* part : parts)
        QCOMPARE(part->style()->inherits("QStyleSheetStyle"), styled);
}

void AppTest::consoleGround_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");
    QTest::newRow("console, left edge") << "frmCtl" << QPoint(0, 0) << QColor(Qt::black);
    // The keypad and list frames start at x = 2 and are 133 wide, so they end at 134 and this
    // point lies on the console's own ground.
    QTest::newRow("console, between the frames") << "frmCtl" << QPoint(137, 20) << QColor(Qt::black);
    QTest::newRow("console, under the backlight") << "frmCtl" << QPoint(300, 3) << QColor(Qt::black);
    // The grey border is one pixel wide: x = 0 is grey, and x = 1 in a row below is already black.
    // The frame has 133 by 175 pixels, so its last pixel is (132, 174).
    QTest::newRow("list frame, left border") << "Frame1_0" << QPoint(0, 40) << QColor(0x80, 0x80, 0x80);
    QTest::newRow("list frame, bottom right corner") << "Frame1_0" << QPoint(132, 174) << QColor(0x80, 0x80, 0x80);
    QTest::newRow("list frame, bottom border") << "Frame1_0" << QPoint(60, 174) << QColor(0x80, 0x80, 0x80);
    QTest::newRow("list frame, inside the border") << "Frame1_0" << QPoint(1, 40) << QColor(Qt::black);
    QTest::newRow("list frame, under the lists") << "Frame1_0" << QPoint(60, 150) << QColor(Qt::black);
}

// The console's ground and the list frame are drawn by the program itself, in the colours of
// the frames that carry a style sheet.
void AppTest::consoleGround()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    Board board;
    QWidget* w = name == QStringLiteral("frmCtl") ? &board.console : board.console.findChild<QWidget*>(name);
    QVERIFY(w);
    // grab() draws the widget and its children by themselves, so the list frame can be examined
    // although the keypad frame covers it.
    QTEST(QColor(w->grab().toImage().pixel(at)), "color");
}

void AppTest::consoleStartState()
{
    Board board;
    frmCtl& c = board.console;
    // The keypad frame lies in front of the list frame.
    const QObjectList& order = c.children();
    // Among the children of a widget, a later one lies in front of an earlier one.
    QVERIFY(order.indexOf(c.Frame1[1]) > order.indexOf(c.Frame1[0]));
    for (size_t k = 0; k < 10; ++k)
        QCOMPARE(c.CommandButton1[k]->text(), QString::number(k));
    QCOMPARE(c.Label2[0]->text(), QString());
    QCOMPARE(c.Label2[1]->text(), QStringLiteral("-"));
    QCOMPARE(c.Label2[2]->text(), QString());
    QVERIFY(!c.Command2[0]->isEnabled());
    QVERIFY(!c.Command2[1]->isEnabled());
    // Check1 is a button that stays pressed, and it is locked until there is something to use it
    // on, like the two Command2 buttons.
    QVERIFY(!c.ui().Check1->isEnabled());
    QVERIFY(c.ui().Check1->isCheckable());
    QVERIFY(c.Option4[0]->isChecked());
    QVERIFY(!c.Option4[1]->isChecked());
    QVERIFY(!c.ui().Check2->isChecked());
    QVERIFY(!c.ui().grpM_Tape->isEnabled());
    QCOMPARE(c.HScroll1[0]->value(), 1);
    QCOMPARE(c.HScroll1[1]->value(), 0);
    for (QListWidget* list : c.List2) {
        QCOMPARE(list->count(), 10);
        // -1 means that no row is selected; 0 would already be the first entry.
        QCOMPARE(list->currentRow(), -1);
    }
    // Ten entries, with "9" at row 9, so here the row and the digit agree.
    for (QListWidget* list : c.List3) {
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->item(9)->text(), QStringLiteral("9"));
    }
    QCOMPARE(c.Label2[0]->font().pointSizeF(), 14.25);
    QCOMPARE(c.CommandButton1[5]->font().pointSizeF(), 15.75);
    QVERIFY(c.CommandButton1[5]->font().bold());
}

// Seconds are dropped, not rounded or added as a fraction: 09:05:42 gives 5.0 minutes, not 5.7 or
// 6.
void AppTest::clockValues_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("minutes");
    QTest::newRow("09:05:42") << QTime(9, 5, 42) << 9.0 << 5.0;
    QTest::newRow("00:00:10") << QTime(0, 0, 10) << 0.0 << 0.0;
    QTest::newRow("23:59:59") << QTime(23, 59, 59) << 23.0 << 59.0;
}

void AppTest::clockValues()
{
    QFETCH(QTime, time);
    // Called on the class, so no panel and no running timer are needed.
    const auto [hours, minutes] = Form1::clockValues(time);
    QTEST(hours, "hours");
    QTEST(minutes, "minutes");
}

// Supplies main() with a QApplication, which the widgets and qApp need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AppTest)
#include "tst_app.moc"

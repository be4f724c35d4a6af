// The board's views: their layout and the command line without a window, then the menu, the
// full-screen board and the choices kept across a restart on the real panel.
#include <QTest>

#include "app/AppModules.h"
#include "app/BoardView.h"
#include "app/Form1.h"
#include "app/TimetableDrive.h"
#include "app/ViewChoices.h"
#include "app/frmCtl.h"
#include "gui/Fonts.h"
#include "support/ScriptedMsgBox.h"
#include "widgets/ChimeiCtl_B.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

using BoardView::View;
using ViewChoices::Choices;

namespace {

// The program's modules with the settings file in a folder of the test's own, no speech and no
// end of the process.
class ViewModules : public AppModules
{
public:
    explicit ViewModules(QString settings) : m_settings(std::move(settings)) {}
    // SaveIni() is left as the program has it, so each panel's settings land in this path and two
    // runs can be compared.
    QString settingsFile() const override { return m_settings; }
    void TapeInit(frmCtl&) override {}
    void endProgram() override {}

private:
    QString m_settings;
};

// Searches depth first, an item's own text before its submenu, and returns the first exact match
// or null. A text that occurs twice in the menu would give the earlier item, and a caller that
// follows the result straight away counts on the item being there.
QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = action(a->menu(), text))
                return inner;
    }
    return nullptr;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void driveCommandLine_data();
    void driveCommandLine();
    void zoomSteps_data();
    void zoomSteps();
    void fitIntoScreens_data();
    void fitIntoScreens();
    void choicesFile();
    void menuOnSurfaceNotOnCells();
    void fullScreenFitsAndEscLeaves();
    void choicesSurviveRestartSettingsUnchanged();
    void ledsAreRound();

private:
    // Shared by the tests of the class and not emptied between them, so each test takes file names
    // of its own, such as menu.in4 and full.in4.
    QTemporaryDir m_dir;
};

void ViewsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Fonts::installSubstitutions();
    QVERIFY(m_dir.isValid());
}

void ViewsTest::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");  // the start of the message; empty when understood
    QTest::addColumn<Choices>("merged"); // over the defaults

    auto with = [](auto change) {
        Choices c;
        change(c);
        return c;
    };
    QTest::newRow("nothing") << QStringList{} << QString() << Choices();
    QTest::newRow("strip view") << QStringList{"--view", "strip"} << QString()
                                << with([](Choices& c) { c.view = View::Strip; });
    QTest::newRow("view with =") << QStringList{"--view=board"} << QString() << Choices();
    // In the rows with an error the last column is a filler: commandLine() compares merged choices
    // only when no error is expected.
    QTest::newRow("unknown view") << QStringList{"--view", "big"} << "--view" << Choices();
    QTest::newRow("view without value") << QStringList{"--view"} << "--view" << Choices();
    QTest::newRow("scale 2") << QStringList{"--scale", "2"} << QString() << with([](Choices& c) { c.zoom = 2; });
    QTest::newRow("scale 1.25") << QStringList{"--scale=1.25"} << QString() << with([](Choices& c) { c.zoom = 1.25; });
    // Zoom goes in quarters from 1 to 4, so 1.3 falls between 1.25 and 1.5, and 5 in the next row
    // is past the end.
    QTest::newRow("scale off the steps") << QStringList{"--scale", "1.3"} << "--scale" << Choices();
    QTest::newRow("scale too large") << QStringList{"--scale", "5"} << "--scale" << Choices();
    QTest::newRow("scale with comma") << QStringList{"--scale", "1,5"} << "--scale" << Choices();
    QTest::newRow("full screen") << QStringList{"--fullscreen"} << QString()
                                 << with([](Choices& c) { c.fullScreen = true; });
    QTest::newRow("full screen on 2") << QStringList{"--fullscreen", "2"} << QString() << with([](Choices& c) {
        c.fullScreen = true;
        c.screen = "2";
    });
    // The word after --fullscreen is taken as a screen unless it is an option itself: "2" above
    // names a screen, while --view here starts the next option.
    QTest::newRow("full screen then an option")
        << QStringList{"--fullscreen", "--view", "strip"} << QString() << with([](Choices& c) {
               c.fullScreen = true;
               c.view = View::Strip;
           });
    QTest::newRow("unknown argument") << QStringList{"--zoom", "2"} << "unknown argument" << Choices();
    // Options meant for the other parsers have to be passed over together with their values;
    // otherwise 8080 or t.txt would be reported as an unknown argument.
    QTest::newRow("the remote console's, left to it")
        << QStringList{"--remote", "8080", "--view", "strip", "--remote-token", "t.txt"} << QString()
        << with([](Choices& c) { c.view = View::Strip; });
    QTest::newRow("the drive's with a speed, left to it")
        << QStringList{"--drive", "600", "--view", "strip"} << QString()
        << with([](Choices& c) { c.view = View::Strip; });
    QTest::newRow("the drive's without a speed, left to it")
        << QStringList{"--drive", "--view", "strip"} << QString() << with([](Choices& c) { c.view = View::Strip; });
}

void ViewsTest::driveCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("speed"); // 0: no drive asked for
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{"--view", "strip"} << 0 << "";
    QTest::newRow("real time") << QStringList{"--drive"} << 1 << "";
    QTest::newRow("real time before another option") << QStringList{"--drive", "--view", "strip"} << 1 << "";
    QTest::newRow("SPEED 600") << QStringList{"--drive", "600"} << 600 << "";
    QTest::newRow("SPEED with =") << QStringList{"--drive=60"} << 60 << "";
    // 600 is still accepted and 601 is not, and 0 is refused rather than read as no drive. A
    // refused speed leaves the optional empty, which the test sees as 0 together with an error.
    QTest::newRow("SPEED 601") << QStringList{"--drive", "601"} << 0 << "--drive takes SPEED 1";
    QTest::newRow("SPEED 0") << QStringList{"--drive=0"} << 0 << "--drive takes SPEED 1";
    QTest::newRow("a remote port is not a speed") << QStringList{"--remote", "8080", "--drive"} << 1 << "";
}

void ViewsTest::driveCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, speed);
    QFETCH(QString, error);
    args.prepend("LB-120");
    const DriveCommandLine line = DriveCommandLine::parse(args);
    QCOMPARE(line.speed.value_or(0), speed);
    QVERIFY2(error.isEmpty() ? line.error.isEmpty() : line.error.startsWith(error), qPrintable(line.error));
}

void ViewsTest::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(Choices, merged);
    args.prepend("LB-120");
    const ViewChoices::CommandLine line = ViewChoices::parse(args);
    // Before the application exists only the zoom is taken, and only a valid one.
    QCOMPARE(ViewChoices::zoomBeforeStart(args), error.isEmpty() ? line.zoom : std::optional<qreal>());
    QVERIFY2(error.isEmpty() ? line.error.isEmpty() : line.error.startsWith(error), qPrintable(line.error));
    if (error.isEmpty())
        QVERIFY(ViewChoices::merged(Choices(), line) == merged);
}

void ViewsTest::zoomSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    for (const char* good : {"1", "1.25", "1.5", "2", "3.75", "4", "2.0"})
        QTest::newRow(good) << QString(good) << true;
    // 0.75 and 4.25 are quarters but out of range, 1.1 is in range but no quarter, and nan and inf
    // are words a number parser can accept. The prefix gives the empty text a readable row name
    // too.
    for (const char* bad : {"0.75", "4.25", "1.1", "", "two", "-2", "nan", "inf"})
        QTest::newRow(qPrintable(QStringLiteral("bad %1").arg(bad))) << QString(bad) << false;
}

void ViewsTest::zoomSteps()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto zoom = BoardView::parseZoom(text);
    QCOMPARE(zoom.has_value(), valid);
    if (valid)
        QCOMPARE(BoardView::parseZoom(BoardView::zoomText(*zoom)), zoom);
}

// The scale is the smaller of width / 1018 and height / 305, and the spare room is halved. For
// 1920 x 1080 that is the smaller of 1.886 and 3.541; the board is then about 575 high and starts
// about 252 from the top.
void ViewsTest::fitIntoScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("origin");
    // Wide screens are filled in height? No: the board is far wider than any screen's shape.
    QTest::newRow("full HD") << QSize(1920, 1080) << 1920.0 / 1018 << QPointF(0, (1080 - 305 * 1920.0 / 1018) / 2);
    QTest::newRow("4K") << QSize(3840, 2160) << 3840.0 / 1018 << QPointF(0, (2160 - 305 * 3840.0 / 1018) / 2);
    // Here the height is the limit: 305 / 305 gives 1, and (4000 - 1018) / 2 = 1491 is left free
    // on each side.
    QTest::newRow("a very wide strip") << QSize(4000, 305) << 1.0 << QPointF((4000 - 1018) / 2.0, 0);
    QTest::newRow("smaller than the board")
        << QSize(800, 600) << 800.0 / 1018 << QPointF(0, (600 - 305 * 800.0 / 1018) / 2);
}

void ViewsTest::fitIntoScreens()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QPointF, origin);
    const BoardView::Fit fit = BoardView::fit(BoardView::panelSize(View::Board), screen);
    QCOMPARE(fit.scale, scale);
    QCOMPARE(fit.origin, origin);
    // Scaled places keep neighbours touching: the right edge of one is the left of the next.
    const QRect a = BoardView::scaled(QRect(19, 38, 52, 20), fit.scale, fit.origin);
    // 71 is 19 + 52, so the two cells touch before scaling. If left edge and width were rounded
    // apart, a gap or overlap of a pixel could appear. The check adds left() and width() because
    // QRect::right() is one less than that sum.
    const QRect b = BoardView::scaled(QRect(71, 38, 52, 20), fit.scale, fit.origin);
    QCOMPARE(a.left() + a.width(), b.left());
}

void ViewsTest::choicesFile()
{
    // The folders do not exist yet, so a successful save also means that save() made them.
    const QString path = m_dir.filePath("config/LB-120/views.ini");
    QCOMPARE(ViewChoices::load(path), Choices()); // no file: the defaults
    Choices chosen;
    chosen.view = View::Strip;
    chosen.zoom = 2.5;
    chosen.fullScreen = true;
    chosen.screen = "HDMI-1";
    QVERIFY(ViewChoices::save(path, chosen));
    QCOMPARE(ViewChoices::load(path), chosen);

    // Wrong values fall back to the defaults one by one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, so the screen saved before is gone too. Each line
    // holds a wrong value: an unknown view, a zoom above 4, and a word that does not count as
    // true.
    file.write("[view]\nview=sideways\nzoom=9\nfullscreen=yes\n");
    file.close();
    QCOMPARE(ViewChoices::load(path), Choices());

    // A folder in the way: the save says so.
    QVERIFY(QDir().mkpath(m_dir.filePath("blocked/views.ini")));
    // mkpath() above made views.ini a folder, so no file can be written under that name.
    QVERIFY(!ViewChoices::save(m_dir.filePath("blocked/views.ini"), chosen));
}

void ViewsTest::menuOnSurfaceNotOnCells()
{
    ViewModules modules(m_dir.filePath("menu.in4"));
    Form1 panel(modules);
    panel.setViewChoices(Choices(), m_dir.filePath("menu-views.ini"));
    panel.startUp();
    // Sends the event straight to the widget and returns whether the panel's menu is open
    // afterwards. Closing it again keeps one call's menu from counting as the answer to the next.
    auto rightClick = [&](QWidget* target, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &event);
        QMenu* menu = panel.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        const bool shown = menu && menu->isVisible();
        if (menu)
            menu->close();
        return shown;
    };
    QVERIFY(!rightClick(panel.Degit[40], QPoint(10, 10)));
    QVERIFY(rightClick(&panel, QPoint(5, 5)));
    QVERIFY(rightClick(panel.lblSeiriNum[40], QPoint(5, 5)));

    QMenu* menu = panel.viewMenu();
    QCOMPARE(menu->title(), QStringLiteral("表示"));
    for (const char* text :
         {"運賃表示のみ", "停留所名と時計を表示", "100%", "125%", "400%", "全画面表示", "既定の表示に戻す"})
        QVERIFY2(action(menu, QString::fromUtf8(text)), text);
    // A panel started with the defaults has the board view and a zoom of 1, so these are the two
    // marks to expect.
    QVERIFY(action(menu, "運賃表示のみ")->isChecked());
    QVERIFY(action(menu, "100%")->isChecked());
}

void ViewsTest::fullScreenFitsAndEscLeaves()
{
    ViewModules modules(m_dir.filePath("full.in4"));
    Form1 panel(modules);
    panel.setViewChoices(Choices(), m_dir.filePath("full-views.ini"));
    panel.startUp();
    // A place of its own, so that leaving full screen can be seen to bring the window back there
    // and not just to a default corner.
    panel.move(30, 40);
    panel.Degit[1]->setValue(int16_t(210));
    panel.setFullScreen(true);
    QScreen* screen = panel.screen();
    QCOMPARE(panel.geometry(), screen->geometry());
    const BoardView::Fit fit = BoardView::fit(QSize(1018, 305), screen->size());
    QCOMPARE(panel.boardScale(), fit.scale);
    QCOMPARE(panel.Degit[1]->geometry(), BoardView::scaled(QRect(19, 38, 52, 20), fit.scale, fit.origin));
    // The cell draws at its larger place, not its own 52 x 20.
    QCOMPARE(panel.Degit[1]->grab().size(), panel.Degit[1]->size());
    QCOMPARE(panel.Degit[1]->zoom(), fit.scale);
    const QImage shown = panel.grab().toImage();
    // Both points lie in the black margins around the board. On 1920 x 1080 the upper and lower
    // margins are about 252 pixels each.
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(screen->size().width() / 2, screen->size().height() - 1), QColor(Qt::black));

    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.isBoardFullScreen());
    QCOMPARE(panel.size(), QSize(1018, 305));
    QCOMPARE(panel.pos(), QPoint(30, 40));
    QCOMPARE(panel.Degit[1]->geometry(), QRect(19, 38, 52, 20));
    QCOMPARE(panel.Degit[1]->picture().size(), QSize(52, 20));
}

// A view chosen in the menu comes back at the next start; the settings file beside the program
// is written byte for byte as without it.
void ViewsTest::choicesSurviveRestartSettingsUnchanged()
{
    const QString choices = m_dir.filePath("restart/LB-120/views.ini");
    // Has to exist before the runs, so that the message about the zoom is recorded instead of
    // waiting for someone to close it.
    ScriptedMsgBox boxes;
    // One call is one start of the program: new modules and a new panel, gone when it returns. The
    // choices path is shared by the calls while the settings path differs, so what a later run
    // knows of an earlier one comes through the choices file.
    auto run = [&](const QString& settings, const std::function<void(Form1&)>& act) {
        ViewModules modules(settings);
        Form1 panel(modules);
        // A zoom applies only to a process that starts with it; this one draws at 1.
        Choices running = ViewChoices::load(choices);
        running.zoom = 1;
        panel.setViewChoices(running, choices);
        panel.startUp();
        act(panel);
        // Written after act(), so a view changed during the run has had its chance to affect the
        // settings.
        modules.SaveIni(panel);
    };
    run(m_dir.filePath("plain.in4"), [](Form1& panel) { QCOMPARE(panel.view(), View::Board); });
    run(m_dir.filePath("chosen.in4"), [](Form1& panel) {
        action(panel.viewMenu(), "停留所名と時計を表示")->trigger();
        QCOMPARE(panel.view(), View::Strip);
        action(panel.viewMenu(), "200%")->trigger();
    });
    // The view change takes effect without a message; the one box belongs to the zoom.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("拡大率 200% は次回の起動から有効になります。"));
    // bytesOf() gives an empty array for a missing file, so without this check two missing files
    // would compare as equal.
    QVERIFY(!bytesOf(m_dir.filePath("plain.in4")).isEmpty());
    QCOMPARE(bytesOf(m_dir.filePath("chosen.in4")), bytesOf(m_dir.filePath("plain.in4")));

    run(m_dir.filePath("again.in4"), [](Form1& panel) {
        QCOMPARE(panel.view(), View::Strip);
        QVERIFY(panel.ChimeiCtl->isVisible());
        // The panel was given a zoom of 1, so the mark follows the stored choice of 2 and not the
        // zoom in use.
        QVERIFY(action(panel.viewMenu(), "200%")->isChecked());
        action(panel.viewMenu(), "既定の表示に戻す")->trigger();
        QCOMPARE(panel.view(), View::Board);
    });
    QCOMPARE(ViewChoices::load(choices), Choices());
    QCOMPARE(bytesOf(m_dir.filePath("again.in4")), bytesOf(m_dir.filePath("plain.in4")));
}

// Drawn larger, a dot is a round LED: full in its middle, not at the corners of the square it
// fills (three quarters of the two-pixel pitch across), and the background beyond.
void ViewsTest::ledsAreRound()
{
    QImage glyphs(4, 4, QImage::Format_RGB32);
    glyphs.fill(Qt::darkGray);
    glyphs.setPixel(2, 2, qRgb(255, 192, 128));
    QCOMPARE(ChimeiCtl_B::ledPicture(glyphs, qRgb(128, 128, 128), 1.0), glyphs);
    // Scaled by 4, the dot's centre is at 2.5 x 4 = 10 and its width is 0.75 x 2 x 4 = 6, so it
    // spans pixels 7 to 12 each way. Pixels 9 and 10 lie at the middle, while 7 and 12 give the
    // corners of the square.
    const QImage leds = ChimeiCtl_B::ledPicture(glyphs, QColor(Qt::darkGray).rgb(), 4.0);
    QCOMPARE(leds.size(), QSize(16, 16));
    QCOMPARE(leds.pixel(9, 9), qRgb(255, 192, 128));
    QCOMPARE(leds.pixel(10, 10), qRgb(255, 192, 128));
    // The corners need only differ from the full colour, which leaves room for a blended edge.
    for (QPoint corner : {QPoint(7, 7), QPoint(12, 7), QPoint(7, 12), QPoint(12, 12)})
        QVERIFY2(leds.pixel(corner) != qRgb(255, 192, 128),
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    QCOMPARE(leds.pixel(0, 0), QColor(Qt::darkGray).rgb());
}

QTEST_MAIN(ViewsTest)
#include "tst_views.moc"

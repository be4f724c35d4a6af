/*
 * Checks the ticket preview of the console window through a recording library that notes the
 * values of each drawing request, then lets the plug-in host draw it, so tests can compare both
 * the arguments and the pixels. Most tests build a panel with its console and a sample plug-in,
 * then hand a stop of route 12 to previewStep; the later ones go through the options dialog or the
 * keypad and the stepping button instead. Clock, drawing library and wait hook are replaced
 * through shared static hooks or scoped objects, so they must be in place before the step that
 * uses them. The sample files are found through the LUMI_SAMPLES environment variable.
 */
#include <QTemporaryDir>
#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/TicketPreview.h"
#include "app/TicketPreviewConsole.h"
#include "app/TicketPreviewStep.h"
#include "app/TimetableDrive.h"
#include "app/frmCtl.h"
#include "clock/Clock.h"
#include "clock/UserWait.h"
#include "controls/CheckBox.h"
#include "controls/OptionButton.h"
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "gui/Fonts.h"
#include "settings/OptionPagePreview.h"
#include "settings/PluginSetup.h"
#include "settings/frmOption.h"
#include "support/DocImages.h"
#include "support/FixedClock.h"
#include "support/QuietModules.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedResourceLibrary.h"

#include "ui_frmCtl.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <limits>

namespace {

// With LUMI_SAMPLES unset the variable reads as empty and the path starts at /plugins/, so the
// tests need it set.
QString samplePlugin(const QString& name)
{
    return qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/plugins/") + name;
}

// The options dialog as the preview reads it, set by each test.
class PreviewModules : public AppModules
{
public:
    // Handed out afresh at each request, so a test can change a field between two steps and the
    // next step sees it.
    TicketPreviewStep::Options options;
    TicketPreviewStep::Options ticketPreviewOptions(Form1&) override { return options; }
    void endProgram() override {}
    // No speech engine: it might start the system's speech service.
    void TapeInit(frmCtl&) override {}
    // No settings file: it would be read from and written beside the test program.
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
};

// Records each ticket drawing and lets the plug-in host draw it.
class DrawingLibrary : public ScriptedResourceLibrary
{
public:
    // The fields are filled by position from the braces in RB4_DrawSeiriken. Keep both orders the
    // same: two neighbouring fields of one type could be swapped without an error from the
    // compiler.
    struct Drawing
    {
        QString path, stopName, date, time;
        int32_t route = 0;
        int16_t ticketNumber = 0, stopPosition = 0, company = 0;
        QImage before; // the picture as it was when the drawing began
    };
    // In the order of the calls. A reference taken from at() may not outlive the next drawing, as
    // append can move the entries.
    QList<Drawing> drawings;

    // Notes the request first and draws second, so the entry exists whatever the plug-in host does
    // with the path.
    void RB4_DrawSeiriken(const QString& path, QPaintDevice* device, const QString& stopName, const QString& date,
                          const QString& time, int32_t route, int16_t ticketNumber, int16_t stopPosition,
                          int16_t company) override
    {
        // Stays a null image when the device is not a QImage.
        QImage before;
        if (auto* image = dynamic_cast<QImage*>(device))
            before = image->copy();
        drawings.append({path, stopName, date, time, route, ticketNumber, stopPosition, company, before});
        // Naming the class makes this a direct call of its version of the method, not a virtual
        // one that would come back here.
        ResourceLibrary::RB4_DrawSeiriken(path, device, stopName, date, time, route, ticketNumber, stopPosition,
                                          company);
    }
};

// Stop n of the sample route 12, loaded into the fare table, as the stop display hands it over.
TicketPreviewStep::Stop sampleStop(int n, const QString& keptDate = QString())
{
    QFile file(qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/12.hy3"));
    // The order matters: the file object is opened by this call, readCount then takes the number
    // of records from it, and LoadRecords fills the shared table that FareData reads.
    DataIo::OpenFareFile(file);
    DataIo::LoadRecords(file, FareFile::readCount(file, QStringLiteral("12.hy3")), QStringLiteral("12.hy3"));
    const FareRec& rec = DataIo::FareData(n);
    // n serves both as the index into the fare table and as the stop position of the ticket. The
    // route goes over as the text "012", which the drawing receives as the number 12.
    return {rec.Chimei, rec.SeiriNum, int16_t(n), QStringLiteral("012"), keptDate};
}

// Compares the alpha part too, so a transparent white pixel does not count as white. An image
// without pixels passes, as the loops do not run.
bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// A panel after its start-up with the console it brought up, the preview sized by a plug-in.
struct Board
{
    // Members are built in the order they are declared: the panel needs the modules, and the
    // console reference needs a panel that has been started. Moving one of these three breaks the
    // start-up.
    PreviewModules modules;
    Form1 panel{modules};
    frmCtl& console;
    QLineEdit path;
    QListWidget list;
    QPlainTextEdit remarks;

    // Without a plug-in the preview is still switched on, but its plug-in path stays empty and
    // SetPlgin is not called. The date choice keeps its default until a test sets it.
    explicit Board(const QString& plugin = QString()) : console(start(panel))
    {
        modules.options.on = true;
        modules.options.fixedDate = QStringLiteral("2024/05/01");
        if (!plugin.isEmpty()) {
            modules.options.pluginFile = plugin;
            path.setText(plugin);
            PluginSetup::SetPlgin(plugin, {&path, &list, &remarks}, &console);
        }
    }
    // Static because it runs while the Board is still being built. startUp must come first, since
    // the console pointer is followed without a check.
    static frmCtl& start(Form1& panel)
    {
        panel.startUp();
        return *panel.console();
    }
    TicketPreview& preview() const { return *console.picSeirikenPrev; }
};

// Day, month, hour and minute all differ, and most are below ten, so swapped parts or a lost
// leading zero show up in the texts 03-09-2025 and 21:05:07.
const QDateTime Evening(QDate(2025, 3, 9), QTime(21, 5, 7));

} // namespace

class PreviewConsoleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::installSubstitutions(); }
    // Runs after each test, also after one that a failed check left early. The test clocks are
    // local objects, so without this the next test would start with a pointer to a destroyed one.
    void cleanup() { Clock::install(nullptr); }

    void dateText_data();
    void dateText();
    void routeNumber_data();
    void routeNumber();

    void pluginSetsThePreviewSizeAndCompanies();
    void pluginChosenBeforeTheConsoleExists();
    void previewStepDrawsWithEachDateOption_data();
    void previewStepDrawsWithEachDateOption();
    void keptDateStaysAfterMidnightTodayFollowsTheClock();
    void previewIsClearedOnEveryDisplayEvenWhileOff();
    void companyPositionFollowsCombo1();

    void check4WidensAndNarrowsTheConsole();
    void rightButtonPopsUpTheCopyMenu();
    void copyPutsThePreviewOnTheClipboard();

    void optionsDialogDrivesThePreview();
    void routeSetAndSteppingRedrawThePreview();
    void ticketShowsTheTripTimeDuringAFastDrive();

    void renderConsoleWithPreview();
};

void PreviewConsoleTest::dateText_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::newRow("0: today as mm-dd-yyyy") << 0 << QStringLiteral("03-09-2025");
    QTest::newRow("1: the date kept at the route set") << 1 << QStringLiteral("12-31-2024");
    // The kept and the fixed date come back as the text they were given, slashes included; choice
    // 0 alone is formatted from a date.
    QTest::newRow("2: the fixed date") << 2 << QStringLiteral("2024/05/01");
}

// The three sources hold three different dates, so taking the wrong one cannot pass unnoticed.
void PreviewConsoleTest::dateText()
{
    QFETCH(int, choice);
    QFETCH(QString, text);
    QCOMPARE(TicketPreviewStep::dateText(choice, QDate(2025, 3, 9), QStringLiteral("12-31-2024"),
                                         QStringLiteral("2024/05/01")),
             text);
}

void PreviewConsoleTest::routeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << QStringLiteral("12") << 12;
    QTest::newRow("leading zeros") << QStringLiteral("012") << 12;
    // Text without a leading number gives 0 instead of failing; with "40a" the digits in front
    // count and the rest is dropped.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("no number") << QStringLiteral("abc") << 0;
    QTest::newRow("number then letters") << QStringLiteral("40a") << 40;
    // The two halves belong together: rounding half up would turn 2.5 into 3, and cutting off the
    // fraction would turn 3.5 into 3. Either mistake fails one of the rows.
    QTest::newRow("half rounds to even, down") << QStringLiteral("2.5") << 2;
    QTest::newRow("half rounds to even, up") << QStringLiteral("3.5") << 4;
    // The largest 32-bit value is 2147483647; a greater number is held there and does not wrap
    // round.
    QTest::newRow("beyond 32 bits is kept at the top")
        << QStringLiteral("99999999999") << std::numeric_limits<int32_t>::max();
}

void PreviewConsoleTest::routeNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(TicketPreviewStep::routeNumber(text), number);
}

void PreviewConsoleTest::pluginSetsThePreviewSizeAndCompanies()
{
    Board board(samplePlugin(QStringLiteral("rich.4SP")));
    QCOMPARE(board.preview().size(), QSize(232, 112));
    // The widget and the picture behind it are sized separately, so both are checked.
    QCOMPARE(board.preview().picture().size(), QSize(232, 112));
    QCOMPARE(board.console.ui().Combo1->count(), 2);
    QCOMPARE(board.console.ui().Combo1->itemText(1), QStringLiteral("くるみ観光バス"));
    // A QComboBox normally selects its first entry when it is filled. Here no company may be
    // chosen until the user picks one.
    QCOMPARE(board.console.ui().Combo1->currentIndex(), -1);
}

void PreviewConsoleTest::pluginChosenBeforeTheConsoleExists()
{
    PreviewModules modules;
    Form1 panel(modules);
    TicketPreviewConsole preview(panel);
    QLineEdit path;
    QListWidget list;
    QPlainTextEdit remarks;
    // The plug-in must load and fill the dialog's list even though there is no console yet to
    // resize.
    QVERIFY(PluginSetup::SetPlgin(samplePlugin(QStringLiteral("rich.4SP")), {&path, &list, &remarks}, &preview) != 0);
    QCOMPARE(list.count(), 10);

    // The same preview object is used again after the start-up and must now reach the console, so
    // it cannot rely on what it found when it was built.
    panel.startUp();
    QVERIFY(PluginSetup::SetPlgin(samplePlugin(QStringLiteral("rich.4SP")), {&path, &list, &remarks}, &preview) != 0);
    QCOMPARE(panel.console()->picSeirikenPrev->size(), QSize(232, 112));
    QCOMPARE(panel.console()->ui().Combo1->count(), 2);
}

void PreviewConsoleTest::previewStepDrawsWithEachDateOption_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("date");
    QTest::newRow("0: today") << 0 << QStringLiteral("03-09-2025");
    QTest::newRow("1: kept at route set") << 1 << QStringLiteral("03-08-2025");
    QTest::newRow("2: fixed") << 2 << QStringLiteral("2024/05/01");
}

void PreviewConsoleTest::previewStepDrawsWithEachDateOption()
{
    QFETCH(int, choice);
    QFETCH(QString, date);
    FixedClock clock(Evening);
    Clock::install(&clock);
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    const QString rich = samplePlugin(QStringLiteral("rich.4SP"));
    Board board(rich);
    board.modules.options.dateChoice = choice;
    // The kept date is the day before the clock's date and the fixed one lies in another year, so
    // the printed date tells which choice was used.
    const TicketPreviewStep::Stop stop = sampleStop(3, QStringLiteral("03-08-2025"));
    QCOMPARE(stop.stopName, QStringLiteral("日本橋"));

    board.console.previewStep(stop);

    QCOMPARE(library.drawings.size(), 1);
    const DrawingLibrary::Drawing& d = library.drawings.at(0);
    QCOMPARE(d.path, rich);
    QCOMPARE(d.stopName, QStringLiteral("日本橋"));
    QCOMPARE(d.date, date);
    QCOMPARE(d.time, QStringLiteral("21:05:07"));
    QCOMPARE(d.route, 12);
    QCOMPARE(d.ticketNumber, int16_t(3));
    QCOMPARE(d.stopPosition, int16_t(3));
    // No company is selected in Combo1, and its index of -1 is passed on as it is.
    QCOMPARE(d.company, int16_t(-1));
    // The paper was already cleared when the plug-in was asked to draw.
    QVERIFY(allWhite(d.before));

    // The picture holds what the plug-in draws for these values on white paper.
    QImage expected(232, 112, QImage::Format_RGB32);
    expected.fill(Qt::white);
    // A second library draws the expected picture. Using the recording one would append to its
    // list while d still refers to an entry in it.
    ScriptedResourceLibrary fresh;
    fresh.RB4_DrawSeiriken(rich, &expected, d.stopName, d.date, d.time, d.route, d.ticketNumber, d.stopPosition,
                           d.company);
    // Without this, a plug-in that draws nothing would let two blank pictures compare as equal.
    QVERIFY(!allWhite(expected));
    QCOMPARE(board.preview().picture(), expected);
    // grab() goes through the widget's own painting, unlike picture(). The conversion is needed
    // because QImage takes images of different formats as unequal.
    QCOMPARE(board.preview().grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

void PreviewConsoleTest::keptDateStaysAfterMidnightTodayFollowsTheClock()
{
    FixedClock clock(QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59)));
    Clock::install(&clock);
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    Board board(samplePlugin(QStringLiteral("plain.4SP")));
    const TicketPreviewStep::Stop stop = sampleStop(2, QStringLiteral("03-09-2025"));

    board.modules.options.dateChoice = 1;
    board.console.previewStep(stop);
    // Two seconds later it is the next day. With the kept date the ticket still says 03-09-2025,
    // while its time moves on to 00:00:01; with choice 0 the date becomes 03-10-2025.
    clock.set(QDateTime(QDate(2025, 3, 10), QTime(0, 0, 1)));
    board.console.previewStep(stop);
    board.modules.options.dateChoice = 0;
    board.console.previewStep(stop);

    QCOMPARE(library.drawings.size(), 3);
    QCOMPARE(library.drawings.at(0).date, QStringLiteral("03-09-2025"));
    QCOMPARE(library.drawings.at(1).date, QStringLiteral("03-09-2025"));
    QCOMPARE(library.drawings.at(1).time, QStringLiteral("00:00:01"));
    QCOMPARE(library.drawings.at(2).date, QStringLiteral("03-10-2025"));
}

void PreviewConsoleTest::previewIsClearedOnEveryDisplayEvenWhileOff()
{
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    Board board(samplePlugin(QStringLiteral("rich.4SP")));
    const TicketPreviewStep::Stop stop = sampleStop(5);
    // Puts a ticket on the paper first, so that there is something to clear.
    board.console.previewStep(stop);
    QVERIFY(!allWhite(board.preview().picture()));

    // Off, no ticket is drawn, so the time is not asked for.
    struct CountingClock : Clock
    {
        // Mutable because now() is const.
        mutable int reads = 0;
        QDateTime now() const override
        {
            ++reads;
            return Evening;
        }
    } clock;
    // Installed after the first drawing, so the count starts with the steps made while the preview
    // is off.
    Clock::install(&clock);
    board.modules.options.on = false;
    board.console.previewStep(stop);
    QVERIFY(allWhite(board.preview().picture()));
    QVERIFY(allWhite(board.preview().grab().toImage()));
    // Still the one drawing from the start: the step while off cleared the picture without calling
    // the library.
    QCOMPARE(library.drawings.size(), 1);
    QCOMPARE(clock.reads, 0);

    // Off and drawn over by something else: the next display clears it all the same.
    QPainter(&board.preview().picture()).fillRect(0, 0, 50, 50, Qt::red);
    board.console.previewStep(stop);
    QVERIFY(allWhite(board.preview().picture()));

    // With the preview on but no plug-in the drawing is asked for all the same and leaves white.
    board.modules.options = {true, QString(), 0, QString()};
    board.console.previewStep(stop);
    // One reading serves both today's date and the time, so a ticket made at midnight cannot pair
    // the old date with the new time.
    QCOMPARE(clock.reads, 1);
    QCOMPARE(library.drawings.size(), 2);
    QCOMPARE(library.drawings.at(1).path, QString());
    QVERIFY(allWhite(board.preview().picture()));
}

void PreviewConsoleTest::companyPositionFollowsCombo1()
{
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    Board board(samplePlugin(QStringLiteral("rich.4SP")));
    const TicketPreviewStep::Stop stop = sampleStop(1);
    board.console.previewStep(stop);
    // Positions count from 0, so this is the second of the two companies and the ticket gets 1.
    board.console.ui().Combo1->setCurrentIndex(1);
    board.console.previewStep(stop);

    // The second console draws through the same library, so its ticket is the third entry. This
    // plug-in names no companies, which gives -1 again.
    Board plain(samplePlugin(QStringLiteral("plain.4SP")));
    QCOMPARE(plain.console.ui().Combo1->count(), 0);
    plain.console.previewStep(stop);

    QCOMPARE(library.drawings.size(), 3);
    QCOMPARE(library.drawings.at(0).company, int16_t(-1));
    QCOMPARE(library.drawings.at(1).company, int16_t(1));
    QCOMPARE(library.drawings.at(2).company, int16_t(-1));
}

void PreviewConsoleTest::check4WidensAndNarrowsTheConsole()
{
    Board board;
    QPushButton* toggle = board.console.ui().Check4;
    // Measured with the window frame, as the two widths 359 and 600 are outer ones.
    QCOMPARE(board.console.frameGeometry().width(), 359);
    QCOMPARE(toggle->text(), QStringLiteral(">>"));

    toggle->click();
    // 600 pixels is the outer width: the client width and the window's frame.
    QCOMPARE(board.console.frameGeometry().width(), 600);
    QCOMPARE(board.console.height(), frmCtl::ClientHeight);
    QCOMPARE(toggle->text(), QStringLiteral("<<"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    // Wide, the console must hold the whole preview and the company list, not just their left
    // edges.
    QVERIFY(board.console.rect().contains(board.preview().geometry()));
    QVERIFY(board.console.rect().contains(board.console.ui().Combo1->geometry()));

    toggle->click();
    QCOMPARE(board.console.frameGeometry().width(), 359);
    QCOMPARE(toggle->text(), QStringLiteral(">>"));
    QCOMPARE(toggle->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    // Narrow, the console ends left of the preview, the company list and their caption.
    for (QWidget* w : {static_cast<QWidget*>(&board.preview()), static_cast<QWidget*>(board.console.ui().Combo1),
                       static_cast<QWidget*>(board.console.ui().Label4)})
        QVERIFY2(w->x() >= board.console.width(), qPrintable(w->objectName()));

    // The settings load sets the state and runs the handling.
    toggle->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand, the way the settings
    // load does it.
    board.console.Check4_Click();
    QCOMPARE(board.console.frameGeometry().width(), 600);
}

void PreviewConsoleTest::rightButtonPopsUpTheCopyMenu()
{
    Board board;
    // Narrow, the preview would lie outside the window.
    board.console.ui().Check4->click();
    board.console.move(0, 0);
    board.console.show();
    // The mouse events and the menu position need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&board.console));
    QMenu* menu = board.console.MnuHide;
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("コピー(&C)"));

    QTest::mouseClick(&board.preview(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(&board.preview(), Qt::MiddleButton, {}, QPoint(10, 10));
    QVERIFY(!menu->isVisible());
    QTest::mousePress(&board.preview(), Qt::RightButton, {}, QPoint(10, 10));
    // This line is reached only if the press handler returns, so the menu has to open without
    // waiting for a choice.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), board.preview().mapToGlobal(QPoint(10, 10)));
    // A menu left open would go on catching the mouse.
    menu->hide();
}

void PreviewConsoleTest::copyPutsThePreviewOnTheClipboard()
{
    Board board(samplePlugin(QStringLiteral("rich.4SP")));
    board.console.ui().Combo1->setCurrentIndex(0);
    board.console.previewStep(sampleStop(4));
    // Put there first so that the last check can show that the copy replaces the whole clipboard:
    // afterwards no text is left beside the image.
    QGuiApplication::clipboard()->setText(QStringLiteral("前の内容"));

    board.console.MnuHide->actions().at(0)->trigger();

    const QImage copied = QGuiApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), board.preview().picture());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void PreviewConsoleTest::optionsDialogDrivesThePreview()
{
    FixedClock clock(Evening);
    Clock::install(&clock);
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    // The program's own modules: the options dialog holds the options, the console the preview.
    QuietModules modules(QuietModules::NoSpeech);
    Form1 panel(modules);
    panel.startUp();
    frmOption& dialog = modules.options(panel);
    frmCtl& console = *panel.console();
    const QString rich = samplePlugin(QStringLiteral("rich.4SP"));

    QVERIFY(dialog.SetPlgin(rich) != 0);
    QCOMPARE(console.picSeirikenPrev->size(), QSize(232, 112));
    QCOMPARE(console.ui().Combo1->count(), 2);
    dialog.pagePreview().txtSeiriPlgDir->setText(rich);

    console.previewStep(sampleStop(2));
    // The plug-in is loaded and its path filled in, but the preview is still switched off in the
    // dialog.
    QCOMPARE(library.drawings.size(), 0);

    dialog.pagePreview().chkUseSeiriPrev->click();
    dialog.pagePreview().Option4[2]->click();
    console.ui().Combo1->setCurrentIndex(1);
    console.previewStep(sampleStop(2));
    QCOMPARE(library.drawings.size(), 1);
    QCOMPARE(library.drawings.at(0).path, rich);
    // Compared with the dialog's own value, since this test sets no fixed date itself.
    QCOMPARE(library.drawings.at(0).date, dialog.fixedTicketDate());
    QCOMPARE(library.drawings.at(0).company, int16_t(1));
}

namespace {

// The modules of a console that sets the sample routes, without announcements or speech.
class RouteModules : public PreviewModules
{
public:
    // Built anew at each request from the current members. The date mode follows the same
    // dateChoice as the preview options, so the two cannot disagree.
    ConsoleOptions consoleOptions(Form1&) override
    {
        ConsoleOptions o;
        o.fareFolder = qEnvironmentVariable("LUMI_SAMPLES");
        o.tapeFolder = tapeFolder;
        o.ticketDateMode = options.dateChoice;
        return o;
    }
    void TapeLoad(const QString&, const QString&) override {}
    bool speechAvailable() override { return false; }
    // Stays empty unless a test sets it; the fast drive points it at a temporary folder with a
    // timetable.
    QString tapeFolder;
};

// Route 12 set from the keypad at section 1, the preview on with the sample plug-in rich.4SP.
void setRoute12WithRichPreview(frmCtl& console, RouteModules& modules, int dateChoice)
{
    const QString rich = samplePlugin(QStringLiteral("rich.4SP"));
    QLineEdit path;
    QListWidget list;
    QPlainTextEdit remarks;
    // On failure QVERIFY leaves this helper, not the test that called it.
    QVERIFY(PluginSetup::SetPlgin(rich, {&path, &list, &remarks}, &console) != 0);
    // Must come before the route is set, because setting it already draws the ticket of the first
    // stop with these options.
    modules.options = {true, rich, dateChoice, QStringLiteral("2024/05/01")};
    // The 1 and 2 make route 12; the 1 after key 11 is the section.
    for (int key : {10, 1, 2, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
}

} // namespace

void PreviewConsoleTest::ticketShowsTheTripTimeDuringAFastDrive()
{
    // Faster than real time the clock says nothing about the trip: a ticket shows the trip's time.
    QTemporaryDir dir;
    QString dia;
    // Ten stops three minutes apart, with the same time in both columns: k = 0 gives
    // 1,s,07:00:00,07:00:00 and k = 9 gives stop 10 at 07:27:00.
    for (int k = 0; k < 10; ++k)
        dia += QStringLiteral("%1,s,07:%2:00,07:%2:00\r\n").arg(k + 1).arg(k * 3, 2, 10, QLatin1Char('0'));
    QFile file(QDir(dir.path()).filePath(QStringLiteral("12dia.csv")));
    // Comparing the written bytes with the length also catches a file cut short.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dia.toLatin1()) == dia.size());
    // Closed before the route is set, so that the whole timetable is on disk when it is read.
    file.close();
    FixedClock clock(QDateTime(QDate(2025, 3, 9), QTime(12, 0, 0)));
    Clock::install(&clock);
    UserWait::setWaitHook([](int) {});
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    RouteModules modules;
    modules.tapeFolder = dir.path();
    Form1 panel(modules);
    panel.startUp();
    frmCtl& console = *panel.console();
    setRoute12WithRichPreview(console, modules, 0);
    UserWait::setWaitHook(nullptr);

    // start returns a text, and an empty one means that the drive has begun.
    QCOMPARE(console.drive().start(600), QString());
    // 3 s at the first stop, then 0.6 s at SPEED 600: six minutes into the trip.
    clock.set(QDateTime(QDate(2025, 3, 9), QTime(12, 0, 3, 600)));
    console.Command2_Click(1);
    // 0.6 s × 600 = 360 s, so 07:00:00 at the first stop becomes 07:06:00. The clock itself stands
    // at 12:00:03.
    QCOMPARE(library.drawings.last().time, QStringLiteral("07:06:00"));
    // The trip supplies just the time; the date still comes from the clock.
    QCOMPARE(library.drawings.last().date, QStringLiteral("03-09-2025"));
    // At real time a ticket shows the clock.
    QCOMPARE(console.drive().start(1), QString());
    console.Command2_Click(1);
    // The clock stands at 12:00:03.600 and the fraction is cut off, not rounded up.
    QCOMPARE(library.drawings.last().time, QStringLiteral("12:00:03"));
    console.drive().stop();
}

void PreviewConsoleTest::routeSetAndSteppingRedrawThePreview()
{
    // The route set keeps the date it was set on; stepping past midnight prints that date with
    // the kept-date choice and the new day with the today choice.
    FixedClock clock(QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59)));
    Clock::install(&clock);
    UserWait::setWaitHook([](int) {});
    DrawingLibrary library;
    ScopedResourceLibrary use(library);
    RouteModules modules;
    Form1 panel(modules);
    panel.startUp();
    frmCtl& console = *panel.console();
    // Draws the first ticket a second before midnight, and the date of that moment is the one kept
    // for the steps that follow.
    setRoute12WithRichPreview(console, modules, 1);
    clock.set(QDateTime(QDate(2025, 3, 10), QTime(0, 0, 1)));
    console.Command2_Click(1);
    // Changed between two steps without setting the route again, so the next ticket must take the
    // new choice at once.
    modules.options.dateChoice = 0;
    console.Command2_Click(1);
    UserWait::setWaitHook(nullptr);

    // One drawing from setting the route and one from each of the two steps.
    QCOMPARE(library.drawings.size(), 3);
    const DrawingLibrary::Drawing& first = library.drawings.at(0);
    QCOMPARE(first.stopName, QStringLiteral("東京駅"));
    QCOMPARE(first.route, 12);
    QCOMPARE(first.ticketNumber, int16_t(1));
    QCOMPARE(first.stopPosition, int16_t(1));
    QCOMPARE(first.date, QStringLiteral("03-09-2025"));
    QCOMPARE(library.drawings.at(1).stopName, QStringLiteral("呉服橋"));
    QCOMPARE(library.drawings.at(1).stopPosition, int16_t(2));
    QCOMPARE(library.drawings.at(1).date, QStringLiteral("03-09-2025"));
    QCOMPARE(library.drawings.at(1).time, QStringLiteral("00:00:01"));
    QCOMPARE(library.drawings.at(2).stopPosition, int16_t(3));
    QCOMPARE(library.drawings.at(2).date, QStringLiteral("03-10-2025"));
}

void PreviewConsoleTest::renderConsoleWithPreview()
{
    FixedClock clock(Evening);
    Clock::install(&clock);
    Board board(samplePlugin(QStringLiteral("rich.4SP")));
    // The narrow console ends left of the preview, so the ticket would be missing from the grabbed
    // picture.
    board.console.ui().Check4->click();
    board.console.ui().Combo1->setCurrentIndex(0);
    board.console.previewStep(sampleStop(3));
    const QImage image = board.console.grab().toImage();
    QCOMPARE(image.size(), board.console.size());
    QCOMPARE(board.console.frameGeometry().width(), 600);
    // The ticket is drawn in the preview box: ink on the white paper.
    const QRect box(board.console.picSeirikenPrev->mapTo(&board.console, QPoint()),
                    board.console.picSeirikenPrev->size());
    int ink = 0;
    // bottom() and right() are the last row and column inside the rectangle, hence the <= in both
    // loops.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    // Of the 232 × 112 = 25984 pixels in the box more than 100 must be dark, so a few stray ones
    // do not pass for a ticket. The count is shown on failure.
    QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
    QVERIFY(DocImages::keep(image, QStringLiteral("console-preview.png")));
}

LUMI_TEST_MAIN_WITH_PICTURES(PreviewConsoleTest)
#include "tst_preview_console.moc"

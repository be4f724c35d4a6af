// One operator's run of the whole program on its real windows, with the sample routes: a first
// start without a settings file, route 40 set with the keypad, every stop forward and back, the
// announcements, the backlight, late-night fares, the display clear, the options, the ticket
// preview, the quit, and a second start that finds everything as it was left.
//
// Run by the doc-images target, it keeps the pictures of the board and the console in the middle
// of the run for the documentation.
#include <QTest>

#include "E2eBoard.h"
#include "support/FixedClock.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/TicketPreview.h"
#include "app/frmCtl.h"
#include "app/mdlK51_000.h"
#include "clock/Clock.h"
#include "console/RouteState.h"
#include "controls/CheckBox.h"
#include "controls/GraphicalOptionButton.h"
#include "formats/TapeCsv.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "gui/OleColor.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPagePreview.h"
#include "settings/frmOption.h"
#include "sound/mdlM_Tape.h"
#include "support/DocImages.h"
#include "support/SpeechScripted.h"
#include "widgets/M_Degit.h"

#include "ui_frmCtl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace {

// The options chosen in the run, found again after the second start.
constexpr int LabelStyle = 3;
constexpr int PositionCell = 120;
const QPoint PanelPlace(40, 30);
const QPoint ConsolePlace(600, 420);
constexpr int ScrollSpeed = 600;
constexpr int ScrollWait = 1200;
// The stop of the pictures in docs/images: the middle of the run, 緑町.
constexpr int MidRunStop = 20;

bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void operatorRun();

private:
    frmCtl& console() const { return *m_board->console(); }
    Form1& panel() const { return *m_board->panel(); }
    Ui::frmCtl& ui() const { return m_board->console()->ui(); }
    frmOption& options() const { return m_board->modules().options(*m_board->panel()); }
    const RouteState& route() const { return console().routeState(); }

    void press(QWidget* widget);
    // "設定...": `change` sets controls of the dialog, then "OK" (or the dialog is left as it is
    // and closed by "OK" alone).
    void runOptions(const std::function<void(frmOption&)>& change);
    // The fare cells show stop `stop` (from 0) of route 40, doubled when `lateNight`; a cell
    // given in `infoCell` carries an information digit instead.
    void checkBoard(int stop, bool lateNight, int infoCell = 0);
    void saveImage(QWidget& window, const QString& name);
    // The panel in the middle of the run, and the console with the ticket preview open.
    void saveBoardImage();
    void saveConsoleImage();

    void firstStart();
    void setRoute40();
    void everyStopForwardAndBack();
    void announcements();
    void backlightModes();
    void lateNight();
    void displayClear();
    void changeOptions();
    void ticketPreview();
    void quitWithYes();
    void secondStart();

    std::unique_ptr<E2eBoard> m_board;
    QList<FareRec> m_route40;
    // A morning run on a fixed day, so the tickets in the pictures stay the same.
    FixedClock m_clock{QDateTime(QDate(2025, 4, 14), QTime(7, 42, 0))};
};

void EndToEndTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Fonts::installSubstitutions();
    Clock::install(&m_clock);
}

void EndToEndTest::cleanupTestCase()
{
    m_board.reset();
    Clock::install(nullptr);
    QFile::remove(E2eBoard::settingsFile());
}

void EndToEndTest::press(QWidget* widget)
{
    QVERIFY2(E2eBoard::reachable(widget), qPrintable(widget->objectName() + QStringLiteral(" cannot be pressed")));
    QTest::mouseClick(widget, Qt::LeftButton);
}

void EndToEndTest::runOptions(const std::function<void(frmOption&)>& change)
{
    bool shown = false;
    bool windowsWaited = false;
    // Whatever happens in here, the dialog is closed, or the test would wait for ever.
    m_board->setModalAnswer([&](QWidget* window) {
        auto* dialog = qobject_cast<frmOption*>(window);
        if (!dialog) {
            window->close();
            return;
        }
        shown = true;
        windowsWaited = !panel().isEnabled() && !console().isEnabled();
        if (change)
            change(*dialog);
        QTest::mouseClick(dialog->Command4, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->hide();
    });
    press(ui().Command4);
    m_board->setModalAnswer(nullptr);
    QVERIFY(shown);
    // Both windows wait while the options are open.
    QVERIFY(windowsWaited);
    QVERIFY(!options().isVisible());
    QVERIFY(panel().isEnabled());
    QVERIFY(console().isEnabled());
}

void EndToEndTest::checkBoard(int stop, bool lateNight, int infoCell)
{
    QCOMPARE(route().CurIndex, stop);
    const FareRec& row = m_route40.at(stop);
    for (int i = route().StartSection; i <= 120; ++i) {
        if (i == infoCell)
            continue;
        const int fare = row.Fare(i);
        const int16_t expected = int16_t(lateNight && fare != -1 ? 2 * fare : fare);
        const DigitValue& value = panel().Degit[size_t(i)]->Value();
        QVERIFY2(std::holds_alternative<int16_t>(value) && std::get<int16_t>(value) == expected,
                 qPrintable(QStringLiteral("stop %1, cell %2: expected %3").arg(stop + 1).arg(i).arg(expected)));
    }
    QCOMPARE(console().currentStopName(), row.Chimei);
}

void EndToEndTest::saveImage(QWidget& window, const QString& name)
{
    QVERIFY(DocImages::keep(window.grab().toImage(), name));
}

void EndToEndTest::saveBoardImage()
{
    saveImage(panel(), QStringLiteral("board-mid-run.png"));
}

void EndToEndTest::saveConsoleImage()
{
    saveImage(console(), QStringLiteral("console-mid-run.png"));
}

void EndToEndTest::firstStart()
{
    QFile::remove(E2eBoard::settingsFile());
    m_board->start();
    QVERIFY(panel().isVisible());
    QVERIFY(console().isVisible());
    QVERIFY(m_board->boxes().isEmpty());
    // The built-in defaults: keypad in front, nothing to step, backlight OFF, sliders at 1 and 0.
    QVERIFY(E2eBoard::reachable(console().CommandButton1[10]));
    QVERIFY(!console().Command2[0]->isEnabled());
    QVERIFY(!console().Command2[1]->isEnabled());
    QVERIFY(!ui().Check1->isEnabled());
    QVERIFY(console().Option4[0]->isChecked());
    QCOMPARE(console().HScroll1[0]->value(), 1);
    QCOMPARE(console().HScroll1[1]->value(), 0);
    QVERIFY(!ui().Check2->isChecked());
    QCOMPARE(options().pageData().Text2[0]->text(), QString());

    // The operator's first task: tell the program where the fare files and announcements are.
    runOptions([this](frmOption& dialog) {
        QTest::mouseClick(dialog.Option1[0], Qt::LeftButton);
        for (QLineEdit* folder : dialog.pageData().Text2) {
            folder->selectAll();
            QTest::keyClicks(folder, QDir::toNativeSeparators(m_board->dataFolder()));
        }
    });
    QCOMPARE(options().fareFolder(), QDir::toNativeSeparators(m_board->dataFolder()));
}

void EndToEndTest::setRoute40()
{
    for (int key : {10, 4, 0, 11, 1})
        press(console().CommandButton1[size_t(key)]);
    QCOMPARE(console().Label2[0]->text(), QStringLiteral("40"));
    QCOMPARE(console().Label2[2]->text(), QStringLiteral("1"));
    press(console().Command1[1]);
    QVERIFY2(m_board->boxes().isEmpty(), qPrintable(m_board->boxes().value(0).text));
    QVERIFY(route().routeSet);
    QCOMPARE(route().RouteText, QStringLiteral("40"));
    QCOMPARE(route().StartSection, 1);
    QCOMPARE(route().DataCount, m_route40.size());
    QVERIFY(console().Command2[0]->isEnabled());
    QVERIFY(console().Command2[1]->isEnabled());
    QVERIFY(ui().Check1->isEnabled());
    checkBoard(0, false);
    // The announcements of the route are loaded with it.
    QCOMPARE(mdlM_Tape::TapeCount(), 10);
    QVERIFY(ui().cmdTapeNext->isEnabled());
}

void EndToEndTest::everyStopForwardAndBack()
{
    const int last = int(m_route40.size()) - 1;
    for (int stop = 1; stop <= last; ++stop) {
        press(console().Command2[1]);
        checkBoard(stop, false);
        if (QTest::currentTestFailed())
            return;
        if (stop == MidRunStop)
            saveBoardImage();
    }
    // At the last stop "データ送り" does nothing.
    press(console().Command2[1]);
    checkBoard(last, false);
    for (int stop = last - 1; stop >= 0; --stop) {
        press(console().Command2[0]);
        checkBoard(stop, false);
        if (QTest::currentTestFailed())
            return;
    }
    press(console().Command2[0]);
    checkBoard(0, false);
}

void EndToEndTest::announcements()
{
    auto* engine = qobject_cast<SpeechScripted*>(mdlM_Tape::engine());
    QVERIFY(engine);
    engine->calls.clear();
    // "送り" five times: the greeting (no step), then four stops, each stepping the fares.
    for (int i = 1; i <= 5; ++i)
        press(ui().cmdTapeNext);
    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << mdlM_Tape::TapeEntryAt(i).text;
    QCOMPARE(engine->spoken(), expected);
    QVERIFY(engine->spoken().at(1).contains(m_route40.at(1).Chimei));
    checkBoard(4, false);
    // "戻し" goes back one announcement, and with it one stop.
    press(ui().cmdTapeBack);
    QCOMPARE(engine->spoken().last(), mdlM_Tape::TapeEntryAt(4).text);
    checkBoard(3, false);
    press(ui().cmdTapeStop);
    QVERIFY(!engine->isSpeaking());
}

void EndToEndTest::backlightModes()
{
    const std::array<uint32_t, 3> labelColours = {0x00FFFFFF, 0x00C0FFC0, 0x0080C0FF};
    for (int mode : {1, 2, 0}) {
        press(console().Option4[size_t(mode)]);
        QVERIFY(console().Option4[size_t(mode)]->isChecked());
        for (int other = 0; other < 3; ++other)
            QCOMPARE(console().Option4[size_t(other)]->isChecked(), other == mode);
        QCOMPARE(panel().lblSeiriNum[1]->palette().color(QPalette::WindowText),
                 OleColor::toQColor(labelColours[size_t(mode)]));
        QCOMPARE(panel().lblSeiriNum[120]->palette().color(QPalette::WindowText),
                 OleColor::toQColor(labelColours[size_t(mode)]));
        // The fares stay on the board.
        checkBoard(3, false);
    }
}

void EndToEndTest::lateNight()
{
    press(ui().Check2);
    QVERIFY(ui().Check2->isChecked());
    press(console().Command2[1]);
    checkBoard(4, true);
    press(console().Command2[0]);
    checkBoard(3, true);
    press(ui().Check2);
    QVERIFY(!ui().Check2->isChecked());
    press(console().Command2[1]);
    checkBoard(4, false);
}

void EndToEndTest::displayClear()
{
    press(ui().Check1);
    QVERIFY(ui().Check1->isChecked());
    for (int i = 1; i <= 120; ++i) {
        const DigitValue& value = panel().Degit[size_t(i)]->Value();
        QVERIFY2(std::holds_alternative<QString>(value) && std::get<QString>(value).isEmpty(),
                 qPrintable(QStringLiteral("cell %1 not blank").arg(i)));
    }
    for (QWidget* locked :
         std::initializer_list<QWidget*>{console().Frame1[0], console().Frame1[1], console().Command2[0],
                                         console().Command2[1], ui().grpM_Tape, ui().Frame6})
        QVERIFY2(!locked->isEnabled(), qPrintable(locked->objectName()));
    press(ui().Check1);
    QVERIFY(!ui().Check1->isChecked());
    for (QWidget* open : std::initializer_list<QWidget*>{console().Frame1[1], console().Command2[0],
                                                         console().Command2[1], ui().grpM_Tape, ui().Frame6})
        QVERIFY2(open->isEnabled(), qPrintable(open->objectName()));
    checkBoard(4, false);
}

void EndToEndTest::changeOptions()
{
    // Ticket labels in another style, and the stop's position in the last cell.
    runOptions([](frmOption& dialog) {
        QTest::mouseClick(dialog.Option1[1], Qt::LeftButton);
        dialog.pagePanel().Combo2->setCurrentIndex(LabelStyle);
        QTest::mouseClick(dialog.Option1[2], Qt::LeftButton);
        dialog.pageDigits().Check3[0]->setChecked(true);
        dialog.pageDigits().Combo4[0]->setCurrentIndex(PositionCell - 1);
    });
    const mdlK51_000::SeirikenTexts texts = mdlK51_000::seirikenTexts(LabelStyle, options().labelZeroPad());
    for (int i = 1; i <= 120; ++i) {
        if (texts.text[size_t(i)])
            QCOMPARE(panel().lblSeiriNum[size_t(i)]->text(), *texts.text[size_t(i)]);
    }
    // The fares are not redisplayed by the options; the next stop shows the position digit.
    checkBoard(4, false);
    press(console().Command2[1]);
    checkBoard(5, false, PositionCell);
    const DigitValue& position = panel().Degit[PositionCell]->Value();
    QVERIFY(std::holds_alternative<int16_t>(position));
    QCOMPARE(std::get<int16_t>(position), 6);
}

void EndToEndTest::ticketPreview()
{
    // The preview turned on and the sample plug-in chosen through the options' chooser.
    const QString rich = QDir(qEnvironmentVariable("LUMI_SAMPLES")).filePath(QStringLiteral("plugins/rich.4SP"));
    m_board->library().queueFile(rich);
    runOptions([](frmOption& dialog) {
        QTest::mouseClick(dialog.Option1[5], Qt::LeftButton);
        OptionPagePreview& page = dialog.pagePreview();
        QTest::mouseClick(page.chkUseSeiriPrev, Qt::LeftButton);
        QTest::mouseClick(page.Command1, Qt::LeftButton);
        QVERIFY(page.List1->count() > 0);
    });
    QCOMPARE(options().pagePreview().txtSeiriPlgDir->text(), rich);
    QVERIFY(options().pagePreview().chkUseSeiriPrev->isChecked());

    // ">>" opens the preview beside the console; the next stop draws its ticket.
    press(ui().Check4);
    QCOMPARE(console().frameGeometry().width(), 600);
    QVERIFY(E2eBoard::reachable(console().picSeirikenPrev));
    QCOMPARE(ui().Combo1->count(), 2);
    ui().Combo1->setCurrentIndex(1);
    press(console().Command2[1]);
    checkBoard(6, false, PositionCell);
    const QImage ticket = console().picSeirikenPrev->picture();
    QVERIFY(!ticket.isNull());
    QVERIFY(!allWhite(ticket));
    press(console().Command2[1]);
    QVERIFY(!allWhite(console().picSeirikenPrev->picture()));
    QVERIFY(console().picSeirikenPrev->picture() != ticket);
    saveConsoleImage();
}

void EndToEndTest::quitWithYes()
{
    // The state the second start must find: windows moved, sliders set, the lists in front,
    // late-night fares on.
    panel().move(PanelPlace);
    console().move(ConsolePlace);
    console().HScroll1[0]->setValue(ScrollSpeed);
    console().HScroll1[1]->setValue(ScrollWait);
    QTest::mouseDClick(console().Frame1[1], Qt::LeftButton, {}, QPoint(2, 140));
    QCOMPARE(console().EntryMode(), 1);
    QVERIFY(E2eBoard::reachable(console().Command1[0]));
    press(ui().Check2);

    m_board->clearBoxes();
    console().close();
    QCOMPARE(m_board->boxes().size(), 1);
    QCOMPARE(m_board->boxes().at(0).text, QStringLiteral("ルミボードアプリを終了しますか？"));
    QCOMPARE(m_board->boxes().at(0).title, QStringLiteral("ルミボードアプリの終了確認"));
    QCOMPARE(m_board->endCount(), 1);
    QVERIFY(QFile::exists(E2eBoard::settingsFile()));
}

void EndToEndTest::secondStart()
{
    m_board->stop();
    m_board->clearBoxes();
    m_board->start();
    QVERIFY2(m_board->boxes().isEmpty(), qPrintable(m_board->boxes().value(0).text));
    // What the settings file brought back: both windows' places, the console's sliders, entry
    // frame and late-night switch, and the options.
    QCOMPARE(panel().pos(), PanelPlace);
    // The console comes back where the user left it; the preview it reopens with keeps it on the
    // screen, moved left as far as needed, and the settings file keeps the user's place.
    QCOMPARE(console().storedPos(), ConsolePlace);
    QVERIFY(console().screen()->availableGeometry().contains(console().frameGeometry()));
    QCOMPARE(console().pos().y(), ConsolePlace.y());
    QCOMPARE(console().HScroll1[0]->value(), ScrollSpeed);
    QCOMPARE(console().HScroll1[1]->value(), ScrollWait);
    QCOMPARE(console().Label1[0]->text(), QString::number(ScrollSpeed));
    QCOMPARE(console().Label1[1]->text(), QString::number(ScrollWait));
    QCOMPARE(console().EntryMode(), 1);
    QVERIFY(E2eBoard::reachable(console().Command1[0]));
    QVERIFY(ui().Check2->isChecked());
    QVERIFY(ui().Check4->isChecked());
    QCOMPARE(console().frameGeometry().width(), 600);
    QCOMPARE(options().pagePreview().txtSeiriPlgDir->text(),
             QDir(qEnvironmentVariable("LUMI_SAMPLES")).filePath(QStringLiteral("plugins/rich.4SP")));
    QCOMPARE(options().fareFolder(), QDir::toNativeSeparators(m_board->dataFolder()));
    QCOMPARE(options().pagePanel().Combo2->currentIndex(), LabelStyle);
    QVERIFY(options().pageDigits().Check3[0]->isChecked());
    QCOMPARE(options().pageDigits().Combo4[0]->currentIndex(), PositionCell - 1);
    const mdlK51_000::SeirikenTexts texts = mdlK51_000::seirikenTexts(LabelStyle, options().labelZeroPad());
    for (int i = 1; i <= 120; ++i) {
        if (texts.text[size_t(i)])
            QCOMPARE(panel().lblSeiriNum[size_t(i)]->text(), *texts.text[size_t(i)]);
    }
    // A new run: no route yet, the board blank.
    QVERIFY(!console().Command2[1]->isEnabled());
    for (int i = 1; i <= 120; ++i) {
        const DigitValue& value = panel().Degit[size_t(i)]->Value();
        QVERIFY(std::holds_alternative<QString>(value) && std::get<QString>(value).trimmed().isEmpty());
    }
    // The same route again from the lists now in front, at section 1.
    for (int i = 0; i < 5; ++i)
        console().List2[size_t(i)]->setCurrentRow(i == 3 ? 4 : 0);
    for (int i = 0; i < 3; ++i)
        console().List3[size_t(i)]->setCurrentRow(i == 2 ? 1 : 0);
    press(console().Command1[0]);
    QVERIFY2(m_board->boxes().isEmpty(), qPrintable(m_board->boxes().value(0).text));
    QCOMPARE(route().RouteText, QStringLiteral("00040"));
    checkBoard(0, true, PositionCell);
}

void EndToEndTest::operatorRun()
{
    m_board = std::make_unique<E2eBoard>(/*dataInCurrentDir*/ false);
    m_route40 = m_board->routeRecords(40);
    QCOMPARE(m_route40.size(), 40);

    const std::initializer_list<std::pair<const char*, void (EndToEndTest::*)()>> steps = {
        {"first start", &EndToEndTest::firstStart},
        {"route 40 at section 1 with the keypad", &EndToEndTest::setRoute40},
        {"every stop forward and back", &EndToEndTest::everyStopForwardAndBack},
        {"announcements with 送り and 戻し", &EndToEndTest::announcements},
        {"backlight OFF, ON1, ON2", &EndToEndTest::backlightModes},
        {"late-night fares on and off", &EndToEndTest::lateNight},
        {"display clear and release", &EndToEndTest::displayClear},
        {"options changed with OK", &EndToEndTest::changeOptions},
        {"ticket preview with rich.4SP", &EndToEndTest::ticketPreview},
        {"quit with Yes", &EndToEndTest::quitWithYes},
        {"second start", &EndToEndTest::secondStart},
    };
    for (const auto& [name, step] : steps) {
        (this->*step)();
        if (QTest::currentTestFailed()) {
            qWarning("the run stopped in the step \"%s\"", name);
            return;
        }
    }
}

LUMI_TEST_MAIN_WITH_PICTURES(EndToEndTest)
#include "tst_e2e.moc"

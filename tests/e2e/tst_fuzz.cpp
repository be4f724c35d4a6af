// The console's controls pressed in random order, thousands of times, on the real windows: after
// every action the program must be alive, the fare cells must show the fares of the stop the route
// state names (a stop of the route loaded last), and the windows must not pile up objects.
//
// LUMI_FUZZ_SEED chooses the seed (printed at the start and with every failure), LUMI_FUZZ_ACTIONS
// the number of actions.
#include <QTest>

#include "E2eBoard.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "clock/UserWait.h"
#include "console/RouteState.h"
#include "controls/CheckBox.h"
#include "controls/OptionButton.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "settings/OptionPagePreview.h"
#include "settings/OptionPageSound.h"
#include "settings/frmOption.h"
#include "sound/mdlM_Tape.h"
#include "support/SpeechScripted.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include "ui_frmCtl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <deque>
#include <functional>
#include <optional>
#include <random>

namespace {

#if defined(LUMI_FUZZ_SANITIZED) || defined(__SANITIZE_ADDRESS__)
constexpr int DefaultActions = 6000;
#else
constexpr int DefaultActions = 25000;
#endif
constexpr unsigned DefaultSeed = 20261220;
// Objects a run may gain after its first actions: windows made on first use (the options
// dialog's pages, the voice settings, menus), never one per action.
constexpr int AllowedGrowth = 30;
constexpr int WarmUpActions = 200;
constexpr int PerRunGrowth = 5;

QString describe(const DigitValue& value)
{
    if (const auto* v = std::get_if<int16_t>(&value))
        return QStringLiteral("int16 %1").arg(*v);
    if (const auto* v = std::get_if<int32_t>(&value))
        return QStringLiteral("int32 %1").arg(*v);
    if (const auto* v = std::get_if<double>(&value))
        return QStringLiteral("double %1").arg(*v);
    if (const auto* v = std::get_if<QString>(&value))
        return QStringLiteral("text \"%1\"").arg(*v);
    return QStringLiteral("empty");
}

bool isBlank(const DigitValue& value)
{
    const auto* text = std::get_if<QString>(&value);
    // The settings load blanks the cells with a single space.
    return std::holds_alternative<std::monostate>(value) || (text && text->trimmed().isEmpty());
}

} // namespace

class FuzzTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomConsole();

private:
    struct Action
    {
        const char* name;
        int weight;
        std::function<void()> run;
    };

    void buildActions();
    void runOne(int index);
    // After every action: the first fault found, or an empty text.
    QString check();
    QString checkCells();
    QString checkGrowth();
    QString checkConsole();
    // The next run of the program; the fault found in its start, or an empty text.
    QString restartAfterQuit();
    void chooseSounds();
    void answerAtRandom(QWidget* window);

    // Actions.
    void click(QWidget* widget, const QString& what);
    void pressKey(int key);
    void enterRoute(int route, const QString& section);
    void chooseListItem(QListWidget* list, int row, const QString& what);
    void doubleClickFrame();
    void doubleClickCell();
    void pressQuit();
    void pump();
    void duringWaitingSound(const QString& command);

    int random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    void log(const QString& line);
    QString tail() const;

    std::unique_ptr<E2eBoard> m_board;
    std::mt19937 m_rng;
    unsigned m_seed = DefaultSeed;
    QList<Action> m_actions;
    int m_totalWeight = 0;
    std::deque<QString> m_log;
    int m_actionIndex = 0;
    int m_nested = 0;
    int m_restarts = 0;
    int m_refusedSets = 0;
    // Actions taken while the strip scrolled a long stop name.
    int m_whileScrolling = 0;
    int m_waitingPlays = 0;
    // Actions after which the cells showed fares that were checked against their stop.
    int m_boardsChecked = 0;
    // The board as the last route set that reached it left it.
    struct Shown
    {
        int route = 0;
        int startSection = 0;
        int curIndex = 0;
    };
    std::optional<Shown> m_shown;
    // Object counts since the last start.
    int m_actionsSinceStart = 0;
    int m_actionsChecked = 0;
    // Growth after the warm-up in this run, and summed over the runs before it.
    std::array<int, 4> m_grown{};
    std::array<int, 4> m_grownBefore{};
    std::array<int, 4> m_baseline{};
    // LUMI_FUZZ_TRACE=1 prints every action as it runs.
    bool m_trace = false;
    // A modal window that did not close when answered.
    QString m_stuckWindow;
    bool m_verbose = qEnvironmentVariableIntValue("LUMI_FUZZ_VERBOSE") != 0;
};

void FuzzTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Fonts::installSubstitutions();
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("LUMI_FUZZ_SEED").toUInt(&ok);
    m_seed = ok ? seed : DefaultSeed;
    m_rng.seed(m_seed);
    m_trace = qEnvironmentVariableIntValue("LUMI_FUZZ_TRACE") != 0;
    qInfo("fuzz seed %u (set LUMI_FUZZ_SEED to repeat or change it)", m_seed);
}

void FuzzTest::log(const QString& line)
{
    m_log.push_back(QString(m_nested * 2, u' ') + line);
    if (m_trace)
        qInfo().noquote() << m_log.back();
    if (m_log.size() > 60)
        m_log.pop_front();
}

QString FuzzTest::tail() const
{
    QString text = QStringLiteral("seed %1, action %2; last actions:\n").arg(m_seed).arg(m_actionIndex);
    for (const QString& line : m_log)
        text += QStringLiteral("  ") + line + u'\n';
    return text;
}

void FuzzTest::click(QWidget* widget, const QString& what)
{
    if (!E2eBoard::reachable(widget)) {
        log(what + QStringLiteral(" (not reachable)"));
        return;
    }
    log(what);
    QTest::mouseClick(widget, Qt::LeftButton);
}

void FuzzTest::pressKey(int key)
{
    static const QStringList names = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "系統", "区間"};
    click(m_board->console()->CommandButton1[size_t(key)], QStringLiteral("key ") + names[key]);
}

void FuzzTest::chooseListItem(QListWidget* list, int row, const QString& what)
{
    QListWidgetItem* item = list->item(row);
    if (!item || !E2eBoard::reachable(list)) {
        log(what + QStringLiteral(" (not reachable)"));
        return;
    }
    list->scrollToItem(item);
    log(what);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void FuzzTest::enterRoute(int route, const QString& section)
{
    frmCtl* console = m_board->console();
    const bool keypadInFront = E2eBoard::reachable(console->CommandButton1[10]);
    log(QStringLiteral("route set %1 section \"%2\" by the %3")
            .arg(route)
            .arg(section, keypadInFront ? "keypad" : "lists"));
    ++m_nested;
    if (keypadInFront) {
        pressKey(10);
        for (QChar digit : QString::number(route))
            pressKey(digit.digitValue());
        pressKey(11);
        for (QChar digit : section)
            pressKey(digit.digitValue());
        click(console->Command1[1], QStringLiteral("リセット (keypad)"));
    } else {
        const QString routeDigits = QString::number(route).rightJustified(5, u'0');
        const QString sectionDigits = section.rightJustified(3, u'0');
        for (int i = 0; i < 5; ++i)
            chooseListItem(console->List2[size_t(i)], routeDigits[i].digitValue(),
                           QStringLiteral("route list %1").arg(i));
        for (int i = 0; i < 3; ++i)
            chooseListItem(console->List3[size_t(i)], sectionDigits[i].digitValue(),
                           QStringLiteral("section list %1").arg(i));
        click(console->Command1[0], QStringLiteral("リセット (lists)"));
    }
    --m_nested;
}

void FuzzTest::doubleClickFrame()
{
    frmCtl* console = m_board->console();
    for (QGroupBox* frame : console->Frame1) {
        // A spot of the frame that no control covers: its left edge, below the title.
        const QPoint spot(2, 140);
        QWidget* top = console->childAt(frame->mapTo(console, spot));
        if (top == frame && frame->isEnabled()) {
            log(QStringLiteral("double-click frame %1").arg(frame->objectName()));
            QTest::mouseDClick(frame, Qt::LeftButton, {}, spot);
            return;
        }
    }
    log(QStringLiteral("double-click frame (none reachable)"));
}

void FuzzTest::doubleClickCell()
{
    const int index = random(1, 120);
    M_Degit* cell = m_board->panel()->Degit[size_t(index)];
    if (!E2eBoard::reachable(cell)) {
        log(QStringLiteral("double-click cell %1 (not reachable)").arg(index));
        return;
    }
    const bool confirm = chance(0.5);
    if (confirm)
        m_board->library().queueDlg100(1, int16_t(random(0, 2)), int16_t(random(0, 3)), int16_t(random(0, 3)));
    log(QStringLiteral("double-click cell %1 (%2)").arg(index).arg(confirm ? "settings confirmed" : "cancelled"));
    QTest::mouseDClick(cell, Qt::LeftButton);
    // An answer its cell never asked for (a cell that takes no settings) is not left for the next.
    while (m_board->library().pendingAnswers() > 0) {
        int16_t z = 0, s = 0, f = 0;
        m_board->library().Call_dlg100(nullptr, 4, z, s, f);
    }
}

void FuzzTest::pressQuit()
{
    // The file of the previous quit was read at the start; without it, a file after this quit
    // can only have been written by it.
    QFile::remove(E2eBoard::settingsFile());
    const bool panel = chance(0.3);
    log(panel ? QStringLiteral("close request to the panel") : QStringLiteral("close the console"));
    if (panel)
        m_board->panel()->close();
    else
        m_board->console()->close();
}

void FuzzTest::pump()
{
    const int ms = random(2, 40);
    log(QStringLiteral("let the board run %1 ms").arg(ms));
    QTest::qWait(ms);
}

void FuzzTest::duringWaitingSound(const QString& command)
{
    // A sound played to its end: the windows go on painting and timers (the strip's scroll) run,
    // and the window system may ask the program to close meanwhile.
    ++m_waitingPlays;
    log(QStringLiteral("waiting sound: ") + command);
    ++m_nested;
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_nested == 1 && m_board->endCount() == 0 && chance(0.03))
        pressQuit();
    --m_nested;
}

// Modal windows (the options, the voice settings) closed with one of their buttons; the voice
// settings only ever by cancelling, so that no real speech engine is chosen.
void FuzzTest::answerAtRandom(QWidget* window)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString t = b->text();
        const bool cancel = t == QStringLiteral("キャンセル") || t == QStringLiteral("ｷｬﾝｾﾙ") ||
                            t == QStringLiteral("Cancel") || t == QStringLiteral("閉じる");
        const bool ok = t == QStringLiteral("OK");
        const bool voice = window->windowTitle() == QStringLiteral("音声の調節");
        if (b->isVisible() && b->isEnabled() && (cancel || (ok && !voice)))
            buttons << b;
    }
    if (buttons.isEmpty()) {
        log(QStringLiteral("  close \"%1\"").arg(window->windowTitle()));
        window->close();
    } else {
        QAbstractButton* b = buttons[random(0, int(buttons.size()) - 1)];
        log(QStringLiteral("  \"%1\": %2").arg(window->windowTitle(), b->text()));
        b->click();
    }
    // A window that its own button does not close is a fault; hidden here, so the run goes on to
    // report it instead of waiting for ever.
    if (window->isVisible()) {
        m_stuckWindow = window->windowTitle();
        window->hide();
    }
}

void FuzzTest::chooseSounds()
{
    // Sounds on every slot, the stepping sound and the chimes played to their end, so that
    // waiting sounds happen all through the run, and the ticket preview. The settings file keeps
    // them across restarts.
    log(QStringLiteral("-- sounds and the ticket preview chosen in the options"));
    const QDir folder(m_board->dataFolder());
    const std::array<QString, 11> sounds = {"reset",  "key",  "",       "chime1", "chime1", "chime2",
                                            "chime3", "step", "chime1", "chime2", "chime3"};
    m_board->setModalAnswer([&](QWidget* window) {
        auto* dialog = qobject_cast<frmOption*>(window);
        if (!dialog) {
            window->close();
            return;
        }
        OptionPageSound& page = dialog->pageSound();
        for (size_t k = 0; k < sounds.size(); ++k) {
            if (page.txtSelectSound[k] && !sounds[k].isEmpty())
                page.txtSelectSound[k]->setText(QDir::toNativeSeparators(folder.filePath(sounds[k] + ".wav")));
        }
        page.Option6[0]->setChecked(true);
        page.Option7[0]->setChecked(true);
        // The ticket preview on, drawn through the sample plug-in at every stop.
        OptionPagePreview& preview = dialog->pagePreview();
        if (!preview.chkUseSeiriPrev->isChecked())
            QTest::mouseClick(preview.chkUseSeiriPrev, Qt::LeftButton);
        m_board->library().queueFile(
            QDir(qEnvironmentVariable("LUMI_SAMPLES")).filePath(QStringLiteral("plugins/rich.4SP")));
        QTest::mouseClick(preview.Command1, Qt::LeftButton);
        QTest::mouseClick(dialog->Command4, Qt::LeftButton);
    });
    QTest::mouseClick(m_board->console()->ui().Command4, Qt::LeftButton);
    m_board->setModalAnswer([this](QWidget* window) { answerAtRandom(window); });
    QCOMPARE(m_board->modules().options(*m_board->panel()).soundFile(7),
             QDir::toNativeSeparators(folder.filePath("step.wav")));
}

void FuzzTest::buildActions()
{
    auto console = [this] { return m_board->console(); };
    auto ui = [this]() -> Ui::frmCtl& { return m_board->console()->ui(); };
    m_actions = {
        {"digit key", 20, [=, this] { pressKey(random(0, 9)); }},
        {"系統 / 区間", 4, [=, this] { pressKey(random(10, 11)); }},
        {"route set", 6,
         [=, this] {
             const bool good = chance(0.75);
             // Route 40, whose long stop names scroll, as often as the two others together.
             const QList<int> routes = good ? E2eBoard::goodRoutes() << 40 : E2eBoard::refusedRoutes();
             const int route = routes[random(0, int(routes.size()) - 1)];
             const int records = int(m_board->routeRecords(route).size());
             QString section;
             switch (random(0, 9)) {
             case 0:
                 section = QString();
                 break;
             case 1:
                 section = QStringLiteral("999");
                 break;
             case 2:
                 section = QString::number(std::max(records, 1));
                 break;
             default:
                 section = QString::number(random(1, std::max(1, records - 1)));
                 break;
             }
             const qsizetype boxesBefore = m_board->boxes().size();
             enterRoute(route, section);
             if (m_board->boxes().size() > boxesBefore) {
                 // Right after a refused route set (its message): stepping, speech and the display
                 // clear, with the earlier route kept or, after more than 301 records, none.
                 ++m_refusedSets;
                 ++m_nested;
                 for (int i = random(1, 3); i > 0; --i) {
                     switch (random(0, 3)) {
                     case 0:
                         click(console()->Command2[1], QStringLiteral("データ送り"));
                         break;
                     case 1:
                         click(console()->Command2[0], QStringLiteral("データ戻し"));
                         break;
                     case 2:
                         click(ui().cmdTapeNext, QStringLiteral("送り"));
                         break;
                     default:
                         click(ui().Check1, QStringLiteral("表示消去"));
                         break;
                     }
                 }
                 --m_nested;
             }
         }},
        {"list item", 6,
         [=, this] {
             if (chance(0.6)) {
                 const int i = random(0, 4);
                 chooseListItem(console()->List2[size_t(i)], random(0, 9), QStringLiteral("route list %1").arg(i));
             } else {
                 const int i = random(0, 2);
                 chooseListItem(console()->List3[size_t(i)], random(0, 9), QStringLiteral("section list %1").arg(i));
             }
         }},
        {"frame double-click", 2, [=, this] { doubleClickFrame(); }},
        {"リセット", 2,
         [=, this] {
             const int i = random(0, 1);
             click(console()->Command1[size_t(i)], QStringLiteral("リセット %1").arg(i));
         }},
        {"データ送り", 12, [=, this] { click(console()->Command2[1], QStringLiteral("データ送り")); }},
        {"データ戻し", 8, [=, this] { click(console()->Command2[0], QStringLiteral("データ戻し")); }},
        {"表示消去", 3, [=, this] { click(ui().Check1, QStringLiteral("表示消去")); }},
        {"backlight", 3,
         [=, this] {
             const int i = random(0, 2);
             click(console()->Option4[size_t(i)], QStringLiteral("backlight %1").arg(i));
         }},
        {"slider", 3,
         [=, this] {
             const int i = random(0, 1);
             auto* slider = console()->HScroll1[size_t(i)];
             if (!E2eBoard::reachable(slider)) {
                 log(QStringLiteral("slider %1 (not reachable)").arg(i));
                 return;
             }
             const int low = std::min(slider->leftEnd(), slider->rightEnd());
             const int high = std::max(slider->leftEnd(), slider->rightEnd());
             const int value = chance(0.3) ? (chance(0.5) ? low : high) : random(low, high);
             log(QStringLiteral("slider %1 to %2").arg(i).arg(value));
             slider->setValue(value);
         }},
        {"深夜料金", 3, [=, this] { click(ui().Check2, QStringLiteral("深夜料金")); }},
        {"送り", 6, [=, this] { click(ui().cmdTapeNext, QStringLiteral("送り")); }},
        {"戻し", 4, [=, this] { click(ui().cmdTapeBack, QStringLiteral("戻し")); }},
        {"■", 2, [=, this] { click(ui().cmdTapeStop, QStringLiteral("■")); }},
        {"調整", 1, [=, this] { click(ui().cmdTapeSet, QStringLiteral("調整")); }},
        {">>", 2, [=, this] { click(ui().Check4, QStringLiteral(">>")); }},
        {"preview list", 1,
         [=, this] {
             QComboBox* combo = ui().Combo1;
             if (!E2eBoard::reachable(combo) || combo->count() == 0) {
                 log(QStringLiteral("preview list (not reachable)"));
                 return;
             }
             const int index = random(0, combo->count() - 1);
             log(QStringLiteral("preview list item %1").arg(index));
             combo->setCurrentIndex(index);
             emit combo->activated(index);
         }},
        {"設定...", 1, [=, this] { click(ui().Command4, QStringLiteral("設定...")); }},
        {"ﾊﾞｰｼﾞｮﾝ", 1, [=, this] { click(ui().Command8, QStringLiteral("ﾊﾞｰｼﾞｮﾝ")); }},
        {"cell double-click", 2, [=, this] { doubleClickCell(); }},
        {"let it run", 8, [=, this] { pump(); }},
        {"quit", 1, [=, this] { pressQuit(); }},
    };
    m_totalWeight = 0;
    for (const Action& action : m_actions)
        m_totalWeight += action.weight;
}

void FuzzTest::runOne(int index)
{
    m_actionIndex = index;
    if (m_board->panel()->ChimeiCtl->isScrolling())
        ++m_whileScrolling;
    // A cleared display locks most of the console; an operator soon shows it again.
    if (m_board->console()->ui().Check1->isChecked() && chance(0.25)) {
        click(m_board->console()->ui().Check1, QStringLiteral("表示消去 (release)"));
        return;
    }
    int pick = random(0, m_totalWeight - 1);
    for (const Action& action : m_actions) {
        if (pick < action.weight) {
            action.run();
            return;
        }
        pick -= action.weight;
    }
}

QString FuzzTest::restartAfterQuit()
{
    // The quit sequence ran to its end: this run of the program is over. The next one reads the
    // settings file this one wrote.
    log(QStringLiteral("-- the program ended; starting it again"));
    ++m_restarts;
    const QString stepSound = m_board->modules().options(*m_board->panel()).soundFile(7);
    m_board->stop();
    m_board->clearBoxes();
    m_board->start();
    // Whatever state the quit came in, the settings file it wrote reads back without a word and
    // brings back the options.
    if (!m_board->boxes().isEmpty())
        return QStringLiteral("the start reported \"%1\"").arg(m_board->boxes().at(0).text);
    const QString restored = m_board->modules().options(*m_board->panel()).soundFile(7);
    if (restored != stepSound)
        return QStringLiteral("the stepping sound came back as \"%1\", not \"%2\"").arg(restored, stepSound);
    m_shown.reset();
    m_actionsSinceStart = 0;
    for (size_t i = 0; i < 2; ++i) {
        if (m_verbose)
            qInfo("run %d: %s grew by %d", m_restarts, i == 0 ? "panel" : "console", m_grown[i]);
        m_grownBefore[i] += m_grown[i];
        m_grown[i] = 0;
    }
    return {};
}

QString FuzzTest::checkCells()
{
    Form1* panel = m_board->panel();
    frmCtl* console = m_board->console();
    const RouteState& state = console->routeState();
    if (state.routeSet) {
        const int route = state.RouteText.toInt();
        const int records = int(m_board->routeRecords(route).size());
        if (records == 0 || state.DataCount != records)
            return QStringLiteral("route %1 is set with DataCount %2, its file has %3 records")
                .arg(route)
                .arg(state.DataCount)
                .arg(records);
        if (state.CurIndex < 0 || state.CurIndex > state.DataCount - 1)
            return QStringLiteral("CurIndex %1 outside 0..%2").arg(state.CurIndex).arg(state.DataCount - 1);
        if (state.StartSection < 1 || state.StartSection > state.DataCount - 1)
            return QStringLiteral("StartSection %1 outside 1..%2").arg(state.StartSection).arg(state.DataCount - 1);
        m_shown = Shown{route, state.StartSection, state.CurIndex};
    }

    const bool cleared = console->ui().Check1->isChecked();
    bool faresShown = false;
    for (int i = 1; i <= 120; ++i) {
        const DigitValue& value = panel->Degit[size_t(i)]->Value();
        if (isBlank(value))
            continue;
        if (cleared)
            return QStringLiteral("cell %1 shows %2 while the display is cleared").arg(i).arg(describe(value));
        const auto* number = std::get_if<int16_t>(&value);
        if (!number)
            return QStringLiteral("cell %1 shows %2").arg(i).arg(describe(value));
        if (*number == 0)
            continue; // the route set's zero, or a stop without that ticket number's fare
        if (!m_shown)
            return QStringLiteral("cell %1 shows %2 with no route set").arg(i).arg(*number);
        if (i < m_shown->startSection)
            return QStringLiteral("cell %1 below section %2 shows %3").arg(i).arg(m_shown->startSection).arg(*number);
        const FareRec row = m_board->routeRecords(m_shown->route).value(m_shown->curIndex);
        const int fare = row.Fare(i);
        if (*number != fare && !(fare != -1 && *number == int16_t(2 * fare)))
            return QStringLiteral("cell %1 shows %2, the fare of stop %3 of route %4 is %5")
                .arg(i)
                .arg(*number)
                .arg(m_shown->curIndex + 1)
                .arg(m_shown->route)
                .arg(fare);
        faresShown = true;
    }
    if (faresShown)
        ++m_boardsChecked;
    return {};
}

QString FuzzTest::checkConsole()
{
    frmCtl* console = m_board->console();
    Ui::frmCtl& u = console->ui();
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    const QString routeLabel = console->Label2[0]->text();
    const QString sectionLabel = console->Label2[2]->text();
    if (routeLabel.size() > 5 || !digits.match(routeLabel).hasMatch())
        return QStringLiteral("the route label shows \"%1\"").arg(routeLabel);
    if (sectionLabel.size() > 3 || !digits.match(sectionLabel).hasMatch())
        return QStringLiteral("the section label shows \"%1\"").arg(sectionLabel);
    int lit = 0;
    for (QPushButton* mode : console->Option4)
        lit += mode->isChecked() ? 1 : 0;
    if (lit != 1)
        return QStringLiteral("%1 backlight buttons are down").arg(lit);
    for (size_t i = 0; i < console->HScroll1.size(); ++i) {
        if (console->Label1[i]->text() != QString::number(console->HScroll1[i]->value()))
            return QStringLiteral("slider %1 is at %2, its label shows %3")
                .arg(i)
                .arg(console->HScroll1[i]->value())
                .arg(console->Label1[i]->text());
    }
    const bool wide = console->frameGeometry().width() == frmCtl::WideWidth;
    if (wide != u.Check4->isChecked())
        return QStringLiteral("the console is %1 pixels wide with \"%2\"").arg(console->width()).arg(u.Check4->text());
    if (u.Check1->isChecked()) {
        for (QWidget* locked :
             std::initializer_list<QWidget*>{console->Frame1[0], console->Frame1[1], console->Command2[0],
                                             console->Command2[1], u.grpM_Tape, u.Frame6}) {
            if (locked->isEnabled())
                return locked->objectName() + QStringLiteral(" can be used while the display is cleared");
        }
    }
    return {};
}

QString FuzzTest::checkGrowth()
{
    // The windows' objects are counted for the run of the program they belong to: a few may be
    // made on first use after the warm-up (a dialog, a menu), but what one run gains is added up
    // over all runs too, so that a leak in any action shows however often the program restarts.
    // The program's widgets and the application's objects are counted over the whole test.
    Form1* panel = m_board->panel();
    const std::array<int, 4> counts = {
        int(panel->findChildren<QObject*>().size()), int(m_board->console()->findChildren<QObject*>().size()),
        int(QApplication::allWidgets().size()), int(qApp->findChildren<QObject*>().size())};
    static const char* names[] = {"objects of the panel", "objects of the console", "widgets",
                                  "objects of the application"};
    ++m_actionsSinceStart;
    ++m_actionsChecked;
    for (size_t i = 0; i < counts.size(); ++i) {
        const bool perRun = i < 2;
        const int since = perRun ? m_actionsSinceStart : m_actionsChecked;
        if (since <= WarmUpActions) {
            m_baseline[i] = since == 1 ? counts[i] : std::max(m_baseline[i], counts[i]);
            m_grown[i] = 0;
            continue;
        }
        m_grown[i] = std::max(m_grown[i], counts[i] - m_baseline[i]);
        if (m_grown[i] > AllowedGrowth)
            return QStringLiteral("%1 grew from %2 to %3").arg(names[i]).arg(m_baseline[i]).arg(counts[i]);
        if (perRun && m_grownBefore[i] + m_grown[i] > AllowedGrowth + PerRunGrowth * m_restarts)
            return QStringLiteral("%1 grew by %2 over %3 runs of the program")
                .arg(names[i])
                .arg(m_grownBefore[i] + m_grown[i])
                .arg(m_restarts + 1);
    }
    return {};
}

QString FuzzTest::check()
{
    if (!m_stuckWindow.isEmpty())
        return QStringLiteral("the window \"%1\" did not close when answered").arg(m_stuckWindow);
    if (m_board->endCount() > 0) {
        if (!QFile::exists(E2eBoard::settingsFile()))
            return QStringLiteral("the quit wrote no settings file");
        if (QString fault = restartAfterQuit(); !fault.isEmpty())
            return fault;
    }
    Form1* panel = m_board->panel();
    frmCtl* console = m_board->console();
    if (!panel || !console || !panel->isVisible() || !console->isVisible())
        return QStringLiteral("a window is gone");
    if (!m_board->eventLoopAnswers())
        return QStringLiteral("the event loop does not answer");
    if (QWidget* modal = QApplication::activeModalWidget())
        return QStringLiteral("a modal window stays open: ") + modal->windowTitle();
    if (!panel->isEnabled() || !console->isEnabled())
        return QStringLiteral("a window stays disabled");
    if (QString fault = checkCells(); !fault.isEmpty())
        return fault;
    if (QString fault = checkConsole(); !fault.isEmpty())
        return fault;
    return checkGrowth();
}

void FuzzTest::randomConsole()
{
    bool ok = false;
    int actions = qEnvironmentVariable("LUMI_FUZZ_ACTIONS").toInt(&ok);
    if (!ok || actions <= 0)
        actions = DefaultActions;

    m_board = std::make_unique<E2eBoard>();
    QFile::remove(E2eBoard::settingsFile());
    // The quit question answered at random; every other box with its first button.
    m_board->setBoxAnswer([this](const QString& text, int style, const QString&) {
        if ((style & 0x7) == MsgBox::YesNo) {
            // Mostly No, so that one run of the program lasts hundreds of actions.
            const bool yes = chance(0.2);
            log(QStringLiteral("  box \"%1\": %2").arg(text, yes ? "Yes" : "No"));
            return int(yes ? MsgBox::Yes : MsgBox::No);
        }
        log(QStringLiteral("  box \"%1\": OK").arg(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
        return int(MsgBox::Ok);
    });
    m_board->media().setObserver([this](const QString& command) {
        if (command.startsWith(QStringLiteral("play ")) && command.endsWith(QStringLiteral(" wait")))
            duringWaitingSound(command);
    });
    m_board->start();
    chooseSounds();
    if (QTest::currentTestFailed())
        return;
    m_board->setModalAnswer([this](QWidget* window) { answerAtRandom(window); });
    buildActions();

    QElapsedTimer timer;
    timer.start();
    const int realWaitAt = actions / 2;
    for (int i = 0; i < actions; ++i) {
        if (i == realWaitAt) {
            // One route set with its real three-second lamp test.
            log(QStringLiteral("-- real waits for one route set"));
            UserWait::setWaitHook(nullptr);
            if (m_board->console()->ui().Check1->isChecked())
                click(m_board->console()->ui().Check1, QStringLiteral("表示消去 (release)"));
            enterRoute(40, QStringLiteral("1"));
            UserWait::setWaitHook([](int) {});
        } else {
            runOne(i);
        }
        const QString fault = check();
        if (QTest::currentTestFailed())
            return;
        if (!fault.isEmpty())
            QFAIL(qPrintable(fault + QStringLiteral("\n") + tail()));
        // The stand-ins keep what they were asked; forget it now and then.
        if (i % 256 == 0) {
            m_board->media().clear();
            m_board->library().clearCalls();
            m_board->clearBoxes();
            if (auto* engine = qobject_cast<SpeechScripted*>(mdlM_Tape::engine()))
                engine->calls.clear();
        }
    }
    qInfo("%d actions in %lld ms: %d boards of fares checked, %d actions while a name scrolled, %d refused route "
          "sets, %d waiting sounds, %d restarts",
          actions, timer.elapsed(), m_boardsChecked, m_whileScrolling, m_refusedSets, m_waitingPlays, m_restarts);
    m_board.reset();
    QFile::remove(E2eBoard::settingsFile());
    // A run long enough to count went through the situations it is meant to press in.
    if (actions >= 1000) {
        QVERIFY(m_boardsChecked > 0);
        QVERIFY(m_whileScrolling > 0);
        QVERIFY(m_refusedSets > 0);
        QVERIFY(m_waitingPlays > 0);
        QVERIFY(m_restarts > 0);
    }
}

QTEST_MAIN(FuzzTest)
#include "tst_fuzz.moc"

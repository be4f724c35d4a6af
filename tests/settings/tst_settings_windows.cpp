/*
 * Runs the program's real windows against settings files in a scratch folder and checks what a
 * start loads and what a quit saves. A Run is one life of the program: its constructor starts the
 * windows up and thereby loads the file, and quitWithYes answers the quit question and saves. The
 * load applies options first, then the board's cells, the console and last the panel's position; a
 * refused value stops it there, so the tests plant markers before and after that point. One fixed
 * clock serves the whole class, and ScriptedMsgBox must exist before a Run, since loading may show
 * a box.
 */
#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/ReversedScrollBar.h"
#include "app/frmCtl.h"
#include "clock/Clock.h"
#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/OptionButton.h"
#include "formats/IniCodec.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPagePreview.h"
#include "settings/OptionPageSound.h"
#include "settings/OptionPageStopName.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "support/FixedClock.h"
#include "support/FixtureFiles.h"
#include "support/ScriptedMsgBox.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// The program's modules with the settings file in a folder of the test's own, no speech
// engine, and a process that outlives its quit.
class TestModules : public AppModules
{
public:
    explicit TestModules(QString path) : m_path(std::move(path)) {}
    QString settingsFile() const override { return m_path; }
    // Left empty so that no speech engine is needed.
    void TapeInit(frmCtl&) override {}
    // Only counts, so the test process survives the quit and can check that the program was ended
    // exactly once.
    void endProgram() override { ++ended; }
    int ended = 0;

private:
    QString m_path;
};

// One run of the program: its windows started up over the settings file at `path`.
struct Run
{
    // The load happens in here, so the settings file has to be written before a Run is
    // constructed, and message boxes from the load are there to check right after it.
    explicit Run(const QString& path) : modules(path), panel(modules) { panel.startUp(); }
    frmCtl& console() { return *panel.console(); }
    frmOption& options() { return modules.options(panel); }
    // Must stay declared before the panel: members are built in this order and destroyed in
    // reverse, and the panel is constructed on the modules.
    TestModules modules;
    Form1 panel;
};

using FixtureFiles::readAll;
using FixtureFiles::writeFile;

QString richPlugin()
{
    return qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/plugins/rich.4SP");
}

// The entry frame in front, by the stacking among its siblings.
int frontEntryFrame(frmCtl& console)
{
    // Qt keeps a widget's children in stacking order, raise() moving one to the end of the list.
    // The frame with the higher index is therefore in front: positions 5 for Frame1[0] and 3 for
    // Frame1[1] give 0.
    const QObjectList& order = console.Frame1[0]->parentWidget()->children();
    return order.indexOf(console.Frame1[0]) > order.indexOf(console.Frame1[1]) ? 0 : 1;
}

// The console's late-night switch "深夜料金" and its ticket preview switch ">>".
QAbstractButton* check2(frmCtl& console)
{
    // Found by object name, and null if no button bears it, so renaming the widget breaks the
    // tests that click it.
    return console.findChild<QAbstractButton*>(QStringLiteral("Check2"));
}

QAbstractButton* check4(frmCtl& console)
{
    return console.findChild<QAbstractButton*>(QStringLiteral("Check4"));
}

// While it lives, this thread opens files as the user "nobody", so that a file of mode 000 cannot
// be read, as for any user who does not own it (root reads every file).
class AsNobody
{
public:
    // Whether the process is root is decided once and remembered, so the destructor undoes exactly
    // what was done here. For an ordinary user both do nothing.
    AsNobody() : m_root(geteuid() == 0)
    {
        if (m_root)
            setfsuid(kNobody);
    }
    ~AsNobody()
    {
        if (m_root)
            setfsuid(0);
    }
    // A copy would switch back to root in its own destructor while the original is still in use.
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    // The change took (setfsuid with an invalid id only reports the one in force).
    bool inForce() const { return !m_root || setfsuid(uid_t(-1)) == int(kNobody); }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_root;
};

// Queues the answer before asking, because requestQuit puts its question at once. The result is
// that of requestQuit: true when the program goes on to quit, even if saving failed.
bool quitWithYes(Run& run, ScriptedMsgBox& boxes)
{
    boxes.queue(MsgBox::Yes);
    return run.console().requestQuit();
}

} // namespace

// Qt Test calls initTestCase before the other slots and cleanupTestCase after them, so all the
// runs in between see the same fixed day.
class SettingsWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartWithoutAFile();
    void roundTripThroughTheWindows();
    void refusedOptionStopsTheLoad_data();
    void refusedOptionStopsTheLoad();
    void refusedConsoleValueStopsTheLoad_data();
    void refusedConsoleValueStopsTheLoad();
    void truncatedFileStopsAtTheSliders();
    void truncatedCellTableLoadsZeros();
    void failedSaveStillQuits();
    void failedLoadIsKeptAtTheQuit_data();
    void failedLoadIsKeptAtTheQuit();

private:
    // This day turns up as "2026/12/20" wherever the fixed ticket date was never set.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 20), QTime(9, 30))};
};

void SettingsWindowsTest::initTestCase()
{
    Clock::install(&m_clock);
}

void SettingsWindowsTest::cleanupTestCase()
{
    // Takes the clock out again before the member it points to is destroyed.
    Clock::install(nullptr);
}

void SettingsWindowsTest::firstStartWithoutAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    ScriptedMsgBox boxes;
    Run run(path);
    // A missing file is an ordinary first start and not an error, so nothing is reported.
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
    QCOMPARE(run.console().HScroll1[0]->value(), 1);
    QCOMPARE(run.console().HScroll1[1]->value(), 0);
    QCOMPARE(frontEntryFrame(run.console()), 1);

    QVERIFY(quitWithYes(run, boxes));
    QCOMPARE(boxes.shown().size(), 1); // the quit question only
    // Every field as the table has it without a file: the console at its corner, the fixed
    // ticket date the day the dialog was loaded.
    IniData expected;
    // Comes from the fixed clock; with the real date the byte comparison below would fail on every
    // other day.
    expected.seiriken.Label10 = QStringLiteral("2026/12/20");
    // The window system decides where the console really ends up, so its position is read back and
    // converted to the unit of the file instead of being assumed.
    expected.ctrl.left = mdlIniIo::toTwips(run.console().pos().x());
    expected.ctrl.top = mdlIniIo::toTwips(run.console().pos().y());
    // Compares the whole file, so a default that changes in any field fails here, even one that no
    // window shows.
    QCOMPARE(readAll(path), IniCodec::encode(expected));
    QCOMPARE(run.modules.ended, 1);
}

void SettingsWindowsTest::roundTripThroughTheWindows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    ScriptedMsgBox boxes;
    QPoint consoleAt(-200, 3000); // both places lie off the screen
    {
        // This run lives in a block of its own, so its windows are gone before the second start
        // and nothing can pass from one to the other except through the file.
        Run first(path);
        frmCtl& c = first.console();
        c.HScroll1[0]->setValue(1500);
        c.HScroll1[1]->setValue(1200);
        // A double click on one frame brings the other forward: frame 1 is in front on a first
        // start, and frame 0 is expected after the reload.
        c.Frame1_DblClick(1); // the list frame in front
        check2(c)->click();
        check4(c)->click();
        // Chosen to show that it is dropped: the second start must come up with Option4[0]
        // checked.
        c.Option4[2]->click(); // ON2: not kept
        c.move(consoleAt);
        first.panel.move(-300, 5000);
        M_Degit* cell = first.panel.Degit[7];
        // Only cell 7 is changed. The check of cell 8 after the reload would catch a table stored
        // or read one place off.
        cell->setShift(2);
        cell->setZeroMode(1);
        cell->setFillZero(1);

        frmOption& o = first.options();
        o.pageData().Text2[0]->setText(QStringLiteral("/home/運転士/運賃"));
        o.pageData().Text2[1]->setText(QStringLiteral("/srv/tape"));
        o.pagePanel().Command5[1]->setColor(0x00123456);
        // The last of the twelve entries; 12 is the first value that refusedOptionStopsTheLoad
        // expects to be refused. The boundary indexes used for the other lists serve the same end.
        o.pagePanel().Combo2->setCurrentIndex(11);
        o.pagePanel().Check2->click();
        // Option3 holds several groups. Choosing 1 must clear 0 and choosing 6 must clear 7, while
        // 3 and 4 are not touched and must come back as their groups' defaults.
        o.pagePanel().Option3[1]->click();
        o.pagePanel().Option3[6]->click();
        o.pagePanel().txtSelectPanel[0]->setText(QStringLiteral("/pics/off.bmp"));
        o.pagePanel().Check1->click(); // off, last: it disables the settings above
        o.pageDigits().Command8[2]->setColor(0x000000FF);
        // The box is ticked before its list is set: a Combo4 list is enabled only with its box, as
        // the unticked Check3[1] and the disabled Combo4[1] show after the reload.
        o.pageDigits().Check3[0]->click();
        o.pageDigits().Combo4[0]->setCurrentIndex(119);
        o.pageDigits().Check3[4]->click();
        o.pageDigits().Check3[3]->click();
        o.pageDigits().Combo4[4]->setCurrentIndex(149);
        o.pageStopName().Command9[1]->setColor(0x0000FF00);
        o.pageStopName().Check4->click();
        o.pageSound().txtSelectSound[0]->setText(QStringLiteral("set.wav"));
        o.pageSound().txtSelectSound[10]->setText(QStringLiteral("音3.mp3"));
        o.pageSound().Option6[0]->click();
        o.pageSound().Option2[1]->click();
        o.pageSound().Combo1->setCurrentIndex(42);
        o.pageSound().Option7[1]->click();
        o.pageSound().Option2[3]->click();
        o.pagePreview().chkUseSeiriPrev->click();
        // Only the text is set and no plug-in is loaded in this run, so the ten property lines
        // found after the restart can only come from the load itself.
        o.pagePreview().txtSeiriPlgDir->setText(richPlugin());
        o.pagePreview().Option4[2]->click();
        // Deliberately not the clock's day, so a label reset to its default would not pass for a
        // restored one.
        o.pagePreview().Label10->setText(QStringLiteral("2027/01/02"));
        // A single entry with a value of its own shows that the custom colours are stored by
        // position.
        o.CustColors()[16] = 0x00ABCDEF;
        QVERIFY(quitWithYes(first, boxes));
    }
    // Forgets the quit question, so that the next check speaks of the second start alone.
    boxes.clear();

    Run second(path);
    QVERIFY(boxes.shown().isEmpty());
    frmCtl& c = second.console();
    QCOMPARE(c.HScroll1[0]->value(), 1500);
    QCOMPARE(c.HScroll1[1]->value(), 1200);
    // Restoring a value runs the sliders' change handling: labels and strip follow.
    QCOMPARE(c.Label1[0]->text(), QStringLiteral("1500"));
    QCOMPARE(c.Label1[1]->text(), QStringLiteral("1200"));
    QCOMPARE(second.panel.ChimeiCtl->Speed(), int16_t(1500));
    QCOMPARE(second.panel.ChimeiCtl->ScrollStartWait(), 1200);
    QCOMPARE(frontEntryFrame(c), 0);
    QVERIFY(check2(c)->isChecked());
    QVERIFY(check4(c)->isChecked());
    QVERIFY(c.Option4[0]->isChecked());
    // Restored exactly although it is off the screen; the load does not pull windows back into
    // view.
    QCOMPARE(c.pos(), consoleAt);
    QCOMPARE(second.panel.pos(), QPoint(-300, 5000));
    const M_Degit* cell = second.panel.Degit[7];
    QCOMPARE(cell->Shift(), int16_t(2));
    QCOMPARE(cell->ZeroMode(), int16_t(1));
    QCOMPARE(cell->FillZero(), int16_t(1));
    // The neighbour of the changed cell keeps its default.
    QCOMPARE(second.panel.Degit[8]->Shift(), int16_t(0));

    frmOption& o = second.options();
    QCOMPARE(o.pageData().Text2[0]->text(), QStringLiteral("/home/運転士/運賃"));
    QCOMPARE(o.pageData().Text2[1]->text(), QStringLiteral("/srv/tape"));
    QVERIFY(!o.pagePanel().Check1->isChecked());
    // Setting the state without the click handling would leave the frame enabled beside an
    // unticked box.
    QVERIFY(!o.pagePanel().Frame3->isEnabled()); // its click handling ran
    QCOMPARE(o.pagePanel().Command5[1]->color(), 0x00123456u);
    QCOMPARE(o.pagePanel().Combo2->currentIndex(), 11);
    QVERIFY(o.pagePanel().Check2->isChecked());
    QVERIFY(o.pagePanel().Option3[1]->isChecked());
    QVERIFY(!o.pagePanel().Option3[0]->isChecked());
    QVERIFY(o.pagePanel().Option3[6]->isChecked());
    QVERIFY(!o.pagePanel().Option3[7]->isChecked());
    QVERIFY(o.pagePanel().Option3[3]->isChecked());
    QVERIFY(o.pagePanel().Option3[4]->isChecked());
    QVERIFY(!o.pagePanel().Frame6[0]->isHidden());
    QCOMPARE(o.pagePanel().txtSelectPanel[0]->text(), QStringLiteral("/pics/off.bmp"));
    QCOMPARE(o.pageDigits().Command8[2]->color(), 0x000000FFu);
    QVERIFY(o.pageDigits().Check3[0]->isChecked());
    QVERIFY(o.pageDigits().Combo4[0]->isEnabled());
    QCOMPARE(o.pageDigits().Combo4[0]->currentIndex(), 119);
    QVERIFY(o.pageDigits().Check3[4]->isChecked());
    QVERIFY(!o.pageDigits().Check3[1]->isChecked());
    QVERIFY(!o.pageDigits().Combo4[1]->isEnabled());
    QVERIFY(o.pageDigits().Check3[3]->isChecked());
    QCOMPARE(o.pageDigits().Combo4[4]->currentIndex(), 149);
    QCOMPARE(o.pageStopName().Command9[1]->color(), 0x0000FF00u);
    // -1 means that no entry is chosen, and it is a valid stored value. That is why the lowest
    // refused position in refusedOptionStopsTheLoad_data is -2.
    QCOMPARE(o.pageStopName().Combo3->currentIndex(), -1); // nothing chosen survives
    QVERIFY(o.pageStopName().Check4->isChecked());
    QCOMPARE(o.pageSound().txtSelectSound[0]->text(), QStringLiteral("set.wav"));
    QCOMPARE(o.pageSound().txtSelectSound[10]->text(), QStringLiteral("音3.mp3"));
    QVERIFY(o.pageSound().Option6[0]->isChecked());
    QVERIFY(!o.pageSound().Option6[1]->isChecked());
    QVERIFY(o.pageSound().Option2[1]->isChecked());
    QVERIFY(!o.pageSound().Option2[0]->isChecked());
    QCOMPARE(o.pageSound().Combo1->currentIndex(), 42);
    QVERIFY(o.pageSound().Option7[1]->isChecked());
    QVERIFY(o.pageSound().Option2[3]->isChecked());
    QVERIFY(!o.pageSound().Option2[2]->isChecked());
    QVERIFY(o.pagePreview().chkUseSeiriPrev->isChecked());
    QCOMPARE(o.pagePreview().txtSeiriPlgDir->text(), richPlugin());
    // The stored plug-in was loaded and described; ">>" ran its handling and widened the console.
    QCOMPARE(o.pagePreview().List1->count(), 10);
    QCOMPARE(c.frameGeometry().width(), frmCtl::WideWidth);
    QVERIFY(o.pagePreview().Option4[2]->isChecked());
    QVERIFY(!o.pagePreview().Option4[0]->isChecked());
    QCOMPARE(o.pagePreview().Label10->text(), QStringLiteral("2027/01/02"));
    QCOMPARE(o.CustColors()[16], 0x00ABCDEFu);
    // The sample cell inside the dialog takes the colour as well as the cells on the board, which
    // are checked below.
    QCOMPARE(o.pageDigits().M_Degit1->DegitForeColor(), 0x000000FFu);

    // The options were applied: labels hidden, cell and strip colours on the board.
    QVERIFY(second.panel.lblSeiriNum[1]->isHidden());
    QCOMPARE(second.panel.Degit[3]->DegitForeColor(), 0x000000FFu);
    QCOMPARE(second.panel.ChimeiCtl->ForeColor(), 0x0000FF00u);
}

void SettingsWindowsTest::refusedOptionStopsTheLoad_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    // Positions count from 0, so twelve entries end at 11. The limits in the next rows are
    // likewise one past the last position: 5, 150 and 120.
    QTest::newRow("label style beyond its twelve") << QStringLiteral("Combo2") << 12;
    QTest::newRow("strip font beyond its five") << QStringLiteral("Combo3") << 5;
    QTest::newRow("stepping column beyond 150") << QStringLiteral("Combo1") << 150;
    QTest::newRow("information cell beyond 120") << QStringLiteral("Combo4(3)") << 120;
    QTest::newRow("list position below none") << QStringLiteral("Combo2") << -2;
    // A box accepts only 0 and 1.
    QTest::newRow("check box state 2") << QStringLiteral("Check2") << 2;
}

void SettingsWindowsTest::refusedOptionStopsTheLoad()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    // Markers on both sides of the refused value: the folder and Check1 are loaded before each of
    // the refused fields, the slider and the panel's position after them.
    d.dir.fareFolder = QStringLiteral("/before/the/refused/value");
    d.panel.Check1 = 0;
    d.ctrl.HScroll1[0] = 1500;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    // The last branch takes every name not listed, which is Check2 in this table. A new row needs
    // a branch of its own, or it would silently set Check2.
    if (field == QStringLiteral("Combo2"))
        d.panel.Combo2 = int16_t(value);
    else if (field == QStringLiteral("Combo3"))
        d.chimei.Combo3 = int16_t(value);
    else if (field == QStringLiteral("Combo1"))
        d.sound.Combo1 = int16_t(value);
    else if (field == QStringLiteral("Combo4(3)"))
        d.digits.Combo4[3] = int16_t(value);
    else
        d.panel.Check2 = int16_t(value);
    QVERIFY(writeFile(path, IniCodec::encode(d)));
    ScriptedMsgBox boxes;
    Run run(path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadFailedMessage({ErrorTable::InvalidPropertyValue, {}}, path, true));
    QCOMPARE(boxes.shown()[0].style, int(MsgBox::OkOnly));
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("ルミボード"));
    // Set before the refused value: kept. The console, the panel and applying: not reached.
    QCOMPARE(run.options().pageData().Text2[0]->text(), QStringLiteral("/before/the/refused/value"));
    QVERIFY(!run.options().pagePanel().Check1->isChecked());
    QVERIFY(!run.panel.lblSeiriNum[1]->isHidden()); // SetProp would hide the labels
    // The slider's default; the 1500 in the file was not reached.
    QCOMPARE(run.console().HScroll1[0]->value(), 1);
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
}

void SettingsWindowsTest::refusedConsoleValueStopsTheLoad_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("check2Set"); // "深夜料金" comes before the entry frame
    // The slider runs from 1 to 2000, so 2001 and 0 are the nearest refused values on either side.
    QTest::newRow("speed above its left end") << QStringLiteral("HScroll1(0)") << 2001 << 380 << false;
    QTest::newRow("speed below its right end") << QStringLiteral("HScroll1(0)") << 0 << 380 << false;
    QTest::newRow("wait above its left end") << QStringLiteral("HScroll1(1)") << 3001 << 380 << false;
    // 70000 exceeds 32767, the largest signed 16-bit number, so it fails with 6 before the
    // slider's own range is looked at. 3001 fits into 16 bits and therefore fails with 380.
    QTest::newRow("wait too large for 16 bits") << QStringLiteral("HScroll1(1)") << 70000 << 6 << false;
    QTest::newRow(">> state 2") << QStringLiteral("Check4") << 2 << 380 << false;
    // Only 0 and 1 name a frame. Check2 is already set by then, hence the true in the last column,
    // whereas the sliders and ">>" are loaded before it.
    QTest::newRow("entry frame 2") << QStringLiteral("frame") << 2 << 9 << true;
    QTest::newRow("entry frame -1") << QStringLiteral("frame") << -1 << 9 << true;
}

void SettingsWindowsTest::refusedConsoleValueStopsTheLoad()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, error);
    QFETCH(bool, check2Set);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    if (field == QStringLiteral("HScroll1(0)"))
        d.ctrl.HScroll1[0] = value;
    else if (field == QStringLiteral("HScroll1(1)"))
        d.ctrl.HScroll1[1] = value;
    else if (field == QStringLiteral("Check4"))
        d.ctrl.Check4 = int16_t(value);
    else
        d.ctrl.frameIndex = int16_t(value);
    d.ctrl.Check2 = 1;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    // A marker in the cell table, which is applied before the console's values. cells[0] belongs
    // to Degit[1], as the board counts its cells from 1.
    d.cells[0].Shift = 3;
    QVERIFY(writeFile(path, IniCodec::encode(d)));
    ScriptedMsgBox boxes;
    Run run(path);
    QCOMPARE(boxes.shown().size(), 1);
    // The wording is spelled out here instead of being taken from loadFailedMessage, so this test
    // notices a change to it. The last arg call fills in %2 and %3 together, so a percent sign in
    // the description or the path is not taken for a place marker.
    QCOMPARE(boxes.shown()[0].text,
             QStringLiteral("エラー Code:%1\r\n内容:%2\r\nモジュール:mdlIniIo.LoadIni()\r\nファイル:%3\r\n"
                            "この設定ファイルは、上書きする前に %3.bak として残します。")
                 .arg(error)
                 .arg(ErrorTable::description(error), path));
    QCOMPARE(boxes.shown()[0].style, int(MsgBox::OkOnly));
    // What came before the refused value stays; nothing after it is set.
    QCOMPARE(run.panel.Degit[1]->Shift(), int16_t(3));
    QCOMPARE(check2(run.console())->isChecked(), check2Set);
    // Frame 1 is the default, so the refused index left the order of the frames alone.
    QCOMPARE(frontEntryFrame(run.console()), 1);
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
}

void SettingsWindowsTest::truncatedFileStopsAtTheSliders()
{
    // Cut inside the console's record: the speed slider reads 0, which it cannot take.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    // Fields past the cut read as 0. For the speed slider, whose lowest value is 1, that is
    // refused like any other value out of range.
    QVERIFY(writeFile(path, IniCodec::encode(d).left(141)));
    ScriptedMsgBox boxes;
    Run run(path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadFailedMessage({ErrorTable::InvalidPropertyValue, {}}, path, true));
    // The file says 40, 50, but the position is applied after the console and so is not reached.
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
    QCOMPARE(run.console().HScroll1[0]->value(), 1);
}

void SettingsWindowsTest::truncatedCellTableLoadsZeros()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    for (auto& cell : d.cells)
        cell.Shift = 1;
    // With no texts set the encoded file is EmptyTextsLength bytes long, so this drops its last 60
    // bytes, which belong to the cell table. The table is stored last although its values are
    // applied before the console's.
    QVERIFY(writeFile(path, IniCodec::encode(d).left(IniCodec::EmptyTextsLength - 60)));
    ScriptedMsgBox boxes;
    Run run(path);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(run.panel.Degit[1]->Shift(), int16_t(1));
    // A missing cell reads as 0, which is a valid shift, so the load goes on without a message and
    // still reaches the panel's position.
    QCOMPARE(run.panel.Degit[120]->Shift(), int16_t(0));
    QCOMPARE(run.panel.pos(), QPoint(40, 50));
}

void SettingsWindowsTest::failedSaveStillQuits()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("bin"));
    // An ordinary file takes the place of the folder, so nothing can be created beneath it, not
    // even by root. A folder without write permission would not stop root.
    QVERIFY(writeFile(blocker, "a file where the folder should be"));
    ScriptedMsgBox boxes;
    Run run(blocker + QStringLiteral("/LB-120.in4"));
    // For the load this is the same as a missing file, so only the save at the quit complains.
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(quitWithYes(run, boxes));
    // First the quit question, then the save's message; the program ends all the same.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown()[1].text,
             mdlIniIo::saveMessage({ErrorTable::PathNotFound, {}}, blocker + QStringLiteral("/LB-120.in4")));
    QCOMPARE(boxes.shown()[1].title, QStringLiteral("ルミボード"));
    QCOMPARE(run.modules.ended, 1);
}

void SettingsWindowsTest::failedLoadIsKeptAtTheQuit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<int>("error"); // 0: a good load
    IniData d;
    d.dir.fareFolder = QStringLiteral("/home/運転士/運賃");
    d.ctrl.HScroll1[0] = 1500;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    // Gives the cell table content of its own, so the file kept at the quit can be told from one
    // written with defaults.
    for (auto& cell : d.cells)
        cell.Shift = 1;
    const QByteArray good = IniCodec::encode(d);
    IniData outOfRange = d;
    outOfRange.panel.Combo2 = 12;
    IniData tooBig = d;
    tooBig.ctrl.HScroll1[1] = 70000;
    // Cut inside the console's record, the speed slider reads 0; cut inside the cell table, the
    // load reaches its end.
    const qsizetype consoleRecord = good.size() - 958 + 141;
    QTest::newRow("list position beyond its list") << IniCodec::encode(outOfRange) << false << 380;
    QTest::newRow("slider value too big for 16 bits") << IniCodec::encode(tooBig) << false << 6;
    QTest::newRow("file cut in the console's record") << good.left(consoleRecord) << false << 380;
    QTest::newRow("file the user may not read") << good << true << 70;
    QTest::newRow("good file") << good << false << 0;
    // A short file that loads without an error counts as a good load, so no copy is kept for it.
    QTest::newRow("file cut in the cell table loads") << good.left(good.size() - 60) << false << 0;
}

void SettingsWindowsTest::failedLoadIsKeptAtTheQuit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unreadable);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const QString kept = mdlIniIo::keptPath(path);
    const QByteArray older = "kept by an earlier run";
    QVERIFY(writeFile(path, bytes));
    // A copy already in place shows both outcomes: a failed load must replace it, a good one must
    // leave it as it is.
    QVERIFY(writeFile(kept, older));
    if (unreadable) {
        // Gives everybody full access to the folder, which QTemporaryDir makes for its owner
        // alone. Creating and renaming files is governed by the folder's permissions, so the user
        // "nobody" can still set the unreadable file aside and write a new one.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(path, {}));
    }

    ScriptedMsgBox boxes;
    {
        // Declared before the Run and therefore destroyed after it: the load, the quit and the
        // save all happen as the other user, and root is back before the files are read below.
        std::optional<AsNobody> user;
        if (unreadable)
            user.emplace();
        if (user && !user->inForce())
            QSKIP("this process cannot open files as another user");
        Run run(path);
        // Any number other than 0 is the code expected in the load's message.
        if (error) {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadFailedMessage({error, {}}, path, true));
        } else {
            QVERIFY(boxes.shown().isEmpty());
        }
        QVERIFY(quitWithYes(run, boxes));
        QCOMPARE(boxes.shown().size(), error ? 2 : 1); // and the quit question: the save said nothing
    }
    // The failed file is kept byte for byte in place of the older copy; a good load keeps the copy
    // there was. The new file is whole.
    QCOMPARE(readAll(kept), error ? bytes : older);
    // Starts as true, so the check passes only if decode clears it for a complete file.
    bool truncated = true;
    IniCodec::decode(readAll(path), &truncated);
    QVERIFY(!truncated);

    // The next start loads the new file, with what came before a refused value, and its quit
    // leaves the copy alone.
    boxes.clear();
    // The kept copy is tied to a load that failed in the same run. This start reads the new file
    // without trouble, so its quit must not put that file in the copy's place.
    Run next(path);
    QVERIFY(boxes.shown().isEmpty());
    // The folder is loaded ahead of each refused value and so was saved again by the first quit.
    // From the unreadable file nothing was loaded, and the default, an empty folder, was saved.
    QCOMPARE(next.options().pageData().Text2[0]->text(), unreadable ? QString() : QStringLiteral("/home/運転士/運賃"));
    QVERIFY(quitWithYes(next, boxes));
    QCOMPARE(readAll(kept), error ? bytes : older);
}

// Supplies the QApplication that the windows need before the first of them is built.
QTEST_MAIN(SettingsWindowsTest)
#include "tst_settings_windows.moc"

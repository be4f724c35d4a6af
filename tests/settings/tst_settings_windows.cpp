#include <QTest>

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/ReversedScrollBar.h"
#include "app/frmCtl.h"
#include "settings/IniCodec.h"
#include "settings/mdlIniIo.h"
#include "support/ScriptedMsgBox.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// The program's modules with the settings file in a folder of the test's own, no speech
// engine, and a process that outlives its quit.
class TestModules : public AppModules
{
public:
    explicit TestModules(QString path) : m_path(std::move(path)) {}
    QString settingsFile() const override { return m_path; }
    void TapeInit(frmCtl&) override {}
    void endProgram() override { ++ended; }
    int ended = 0;

private:
    QString m_path;
};

// One run of the program: its windows started up over the settings file at `path`.
struct Run
{
    explicit Run(const QString& path) : modules(path), panel(modules) { panel.startUp(); }
    frmCtl& console() { return *panel.console(); }
    TestModules modules;
    Form1 panel;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The entry frame in front, by the stacking among its siblings.
int frontEntryFrame(frmCtl& console)
{
    const QObjectList& order = console.Frame1[0]->parentWidget()->children();
    return order.indexOf(console.Frame1[0]) > order.indexOf(console.Frame1[1]) ? 0 : 1;
}

// The console's late-night switch "深夜料金" and its ticket preview switch ">>".
QAbstractButton* check2(frmCtl& console)
{
    return console.findChild<QAbstractButton*>(QStringLiteral("Check2"));
}

QAbstractButton* check4(frmCtl& console)
{
    return console.findChild<QAbstractButton*>(QStringLiteral("Check4"));
}

bool quitWithYes(Run& run, ScriptedMsgBox& boxes)
{
    boxes.queue(MsgBox::Yes);
    return run.console().requestQuit();
}

} // namespace

class SettingsWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithoutAFile();
    void roundTripThroughTheWindows();
    void refusedSliderValueStopsTheLoad_data();
    void refusedSliderValueStopsTheLoad();
    void truncatedFileStopsAtTheSliders();
    void truncatedCellTableLoadsZeros();
    void failedSaveStillQuits();
};

void SettingsWindowsTest::firstStartWithoutAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    ScriptedMsgBox boxes;
    Run run(path);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
    QCOMPARE(run.console().HScroll1[0]->value(), 1);
    QCOMPARE(run.console().HScroll1[1]->value(), 0);
    QCOMPARE(frontEntryFrame(run.console()), 1);

    QVERIFY(quitWithYes(run, boxes));
    QCOMPARE(boxes.shown().size(), 1); // the quit question only
    const IniData stored = IniCodec::decode(readAll(path));
    QCOMPARE(readAll(path).size(), qsizetype(IniCodec::encode(stored).size()));
    QCOMPARE(stored.ctrl.HScroll1[0], 1);
    QCOMPARE(stored.ctrl.frameIndex, int16_t(0));
    QCOMPARE(stored.form.left, 0);
    QCOMPARE(stored.ctrl.left, mdlIniIo::toTwips(run.console().pos().x()));
    QCOMPARE(run.modules.ended, 1);
}

void SettingsWindowsTest::roundTripThroughTheWindows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    ScriptedMsgBox boxes;
    QPoint consoleAt(-200, 3000); // both places lie off the screen
    {
        Run first(path);
        frmCtl& c = first.console();
        c.HScroll1[0]->setValue(1500);
        c.HScroll1[1]->setValue(1200);
        c.Frame1[1]->stackUnder(c.Frame1[0]); // the list frame in front, as a double-click leaves it
        check2(c)->click();
        check4(c)->click();
        c.Option4[2]->click(); // ON2: not kept
        c.move(consoleAt);
        first.panel.move(-300, 5000);
        M_Degit* cell = first.panel.Degit[7];
        cell->setShift(2);
        cell->setZeroMode(1);
        cell->setFillZero(1);
        QVERIFY(quitWithYes(first, boxes));
    }
    boxes.clear();

    Run second(path);
    QVERIFY(boxes.shown().isEmpty());
    frmCtl& c = second.console();
    QCOMPARE(c.HScroll1[0]->value(), 1500);
    QCOMPARE(c.HScroll1[1]->value(), 1200);
    // Restoring a value runs the sliders' change handling: labels and strip follow.
    QCOMPARE(c.Label1[0]->text(), QStringLiteral("1500"));
    QCOMPARE(c.Label1[1]->text(), QStringLiteral("1200"));
    QCOMPARE(second.panel.ChimeiCtl->speed(), int16_t(1500));
    QCOMPARE(second.panel.ChimeiCtl->scrollStartWait(), 1200);
    QCOMPARE(frontEntryFrame(c), 0);
    QVERIFY(check2(c)->isChecked());
    QVERIFY(check4(c)->isChecked());
    QVERIFY(c.Option4[0]->isChecked());
    QCOMPARE(c.pos(), consoleAt);
    QCOMPARE(second.panel.pos(), QPoint(-300, 5000));
    const M_Degit* cell = second.panel.Degit[7];
    QCOMPARE(cell->Shift(), int16_t(2));
    QCOMPARE(cell->ZeroMode(), int16_t(1));
    QCOMPARE(cell->FillZero(), int16_t(1));
    QCOMPARE(second.panel.Degit[8]->Shift(), int16_t(0));
}

void SettingsWindowsTest::refusedSliderValueStopsTheLoad_data()
{
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");
    QTest::newRow("speed above its left end") << 0 << 2001 << 380;
    QTest::newRow("speed below its right end") << 0 << 0 << 380;
    QTest::newRow("wait above its left end") << 1 << 3001 << 380;
    QTest::newRow("wait too large for 16 bits") << 1 << 70000 << 6;
}

void SettingsWindowsTest::refusedSliderValueStopsTheLoad()
{
    QFETCH(int, slider);
    QFETCH(int, value);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    d.ctrl.HScroll1[size_t(slider)] = value;
    d.ctrl.Check2 = 1;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    d.cells[0].Shift = 3;
    QVERIFY(writeAll(path, IniCodec::encode(d)));
    ScriptedMsgBox boxes;
    Run run(path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, QStringLiteral("エラー Code:%1\r\n内容:%2\r\nモジュール:mdlIniIo.LoadIni()")
                                        .arg(error)
                                        .arg(ErrorTable::description(error)));
    QCOMPARE(boxes.shown()[0].style, int(MsgBox::OkOnly));
    // What came before the refused value stays; nothing after it is set.
    QCOMPARE(run.panel.Degit[1]->Shift(), int16_t(3));
    QVERIFY(!check2(run.console())->isChecked());
    QCOMPARE(run.panel.pos(), QPoint(0, 0));
}

void SettingsWindowsTest::truncatedFileStopsAtTheSliders()
{
    // Cut inside the console's record: the speed slider reads 0, which it cannot take.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    IniData d;
    d.form = {mdlIniIo::toTwips(40), mdlIniIo::toTwips(50)};
    QVERIFY(writeAll(path, IniCodec::encode(d).left(141)));
    ScriptedMsgBox boxes;
    Run run(path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadMessage({ErrorTable::InvalidPropertyValue, {}}));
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
    QVERIFY(writeAll(path, IniCodec::encode(d).left(958 - 60)));
    ScriptedMsgBox boxes;
    Run run(path);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(run.panel.Degit[1]->Shift(), int16_t(1));
    QCOMPARE(run.panel.Degit[120]->Shift(), int16_t(0));
    QCOMPARE(run.panel.pos(), QPoint(40, 50));
}

void SettingsWindowsTest::failedSaveStillQuits()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("bin"));
    QVERIFY(writeAll(blocker, "a file where the folder should be"));
    ScriptedMsgBox boxes;
    Run run(blocker + QStringLiteral("/LB-120.in4"));
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(quitWithYes(run, boxes));
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown()[1].text, mdlIniIo::saveMessage({ErrorTable::PathNotFound, {}}));
    QCOMPARE(boxes.shown()[1].title, QStringLiteral("ルミボード"));
    QCOMPARE(run.modules.ended, 1);
}

QTEST_MAIN(SettingsWindowsTest)
#include "tst_settings_windows.moc"

/*
 * Checks how mdlIniIo loads and saves a settings file, and how SettingsPath decides where that
 * file lies. The load and save tests work on a path in a temporary folder: RecordingWindows stands
 * in for the program's windows, ScriptedMsgBox collects the message boxes, and the tests compare
 * the call log, the box texts and the bytes on disk. A save reads its values from held and a load
 * delivers them to pushed, so the two directions stay apart. Order matters between calls: a failed
 * LoadIni makes the next SaveIni keep a copy of the old file first, and a good load cancels that.
 * Write failures are provoked in a child process with a limit on file size.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "formats/IniCodec.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsWindows.h"
#include "settings/mdlIniIo.h"
#include "support/FileSizeLimit.h"
#include "support/FixtureFiles.h"
#include "support/HostileFiles.h"
#include "support/ScriptedMsgBox.h"

namespace {

// Records every call in order, hands out the records it was given, and refuses a step when told.
class RecordingWindows : public SettingsWindows
{
public:
    IniData held; // what the windows hold, for the save
    QStringList calls;
    IniData pushed; // what the load pushed
    // Empty means the step succeeds. A refused step still logs its call and stores its data before
    // the error goes back, so a test can see how far the load came.
    std::optional<AppError> failOptions;
    std::optional<AppError> failCtrl;

    // Cell numbers start at 1 and the array at 0: cell 120 is cells[119]. An i of 0 would become a
    // huge unsigned index.
    DegitSetInfo cellDigits(int i) const override { return held.cells[size_t(i - 1)]; }
    void setCellDigits(int i, const DegitSetInfo& digits) override
    {
        calls << QStringLiteral("digits %1").arg(i);
        // The log holds the cell number alone, so the digit settings themselves are compared
        // through pushed.cells.
        pushed.cells[size_t(i - 1)] = digits;
    }
    void setCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override
    {
        // Colours are logged as decimal numbers in the order back, baseFore, digitFore. The
        // Command8 colours of sampleData() give "colors 7 1 2 3" for cell 7.
        calls << QStringLiteral("colors %1 %2 %3 %4").arg(i).arg(back).arg(baseFore).arg(digitFore);
    }
    void blankCell(int i) override { calls << QStringLiteral("blank %1").arg(i); }
    // Here i counts from 0, unlike the board's cells: a load logs clock 0 and clock 1.
    void setClockCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override
    {
        calls << QStringLiteral("clock %1 %2 %3 %4").arg(i).arg(back).arg(baseFore).arg(digitFore);
    }
    void setStripColors(uint32_t back, uint32_t fore) override
    {
        calls << QStringLiteral("strip %1 %2").arg(back).arg(fore);
    }
    void GetOptionInfo(IniData& data) override
    {
        // This call does not supply cells, ctrl or form, so the caller's own values are put back
        // after the copy from held. A save therefore has to fetch them through cellDigits,
        // GetCtrlDataInfo and GetFormInfo, or the written file differs from held.
        const auto cells = data.cells;
        const auto ctrl = data.ctrl;
        const auto form = data.form;
        data = held;
        data.cells = cells;
        data.ctrl = ctrl;
        data.form = form;
    }
    std::optional<AppError> SetOptionInfo(const IniData& data) override
    {
        calls << QStringLiteral("SetOptionInfo");
        // The digits arrive one cell at a time before this call. Copying data over pushed would
        // wipe them, so they are set aside and put back; what pushed.cells holds then comes from
        // setCellDigits alone.
        const auto cells = pushed.cells;
        pushed = data;
        pushed.cells = cells;
        return failOptions;
    }
    void SetProp() override { calls << QStringLiteral("SetProp"); }
    void GetCtrlDataInfo(CtrlDataInfo& info) override { info = held.ctrl; }
    std::optional<AppError> SetCtrlDataInfo(const CtrlDataInfo& info) override
    {
        calls << QStringLiteral("SetCtrlDataInfo");
        pushed.ctrl = info;
        return failCtrl;
    }
    void GetFormInfo(FormInfo& info) override { info = held.form; }
    void SetFormInfo(const FormInfo& info) override
    {
        calls << QStringLiteral("SetFormInfo");
        pushed.form = info;
    }
};

// Gives the load and save tests a record with recognisable values. The colours differ from each
// other, so two swapped arguments change the log, and the Japanese folder name makes the text
// encoding count.
IniData sampleData()
{
    IniData d;
    d.dir.fareFolder = QStringLiteral("/home/運転士/運賃");
    d.panel.Combo2 = 4;
    d.digits.Command8 = {0x00000001, 0x00000002, 0x00000003};
    d.chimei.Command9 = {0x00000010, 0x00000020};
    d.ctrl = {1, {1500, 1200}, 1, 0, 1500, 3000};
    // A value of -4500 is what toTwips gives for -300 pixels, so the sign has to survive the way
    // through the file.
    d.form = {-4500, 150};
    d.custColors[16] = 0x00123456;
    // The three remainders make neighbouring cells differ, so a shift by one cell is noticed:
    // index 118 gets 2, 1, 0 and index 119 gets 3, 2, 1. The pattern repeats after 12 cells.
    for (int i = 0; i < BoardSize::CellCount; ++i)
        d.cells[size_t(i)] = {int16_t(i % 4), int16_t(i % 3), int16_t(i % 2)};
    return d;
}

using FixtureFiles::readAll;
using FixtureFiles::writeFile;

// Ends the error text of a load and is absent from that of a save. It begins with its own line
// break, so it can be appended straight to the description.
const QString LoadTail = QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be declared under private
// slots to run. The tests that touch files make their own temporary folder, which keeps one test's
// files out of the next.
class MdlIniIoTest : public QObject
{
    Q_OBJECT

private slots:
    // A slot ending in _data fills a table for the test of the same name, which Qt Test then runs
    // once per row. A further case needs a new row and no new function.
    void pathBesideTheProgram_data();
    void pathBesideTheProgram();
    void pathFallsBackToTheConfigFolder_data();
    void pathFallsBackToTheConfigFolder();
    void pathOfThisProgram();
    void systemFolders_data();
    void systemFolders();
    void twips_data();
    void twips();
    void sliderValues_data();
    void sliderValues();
    void listPositions_data();
    void listPositions();
    void messages();

    void noFileLoadsNothingSilently_data();
    void noFileLoadsNothingSilently();
    void loadPushesInOrder();
    void loadReportsAFileItCannotRead();
    void loadNeverWaitsOnASpecialFile_data();
    void loadNeverWaitsOnASpecialFile();
    void leftoversOfACutSave_data();
    void leftoversOfACutSave();
    void loadStopsAtARefusedStep_data();
    void loadStopsAtARefusedStep();
    void truncatedFilePushesZeros();

    void saveWritesWhatTheWindowsHold();
    void saveThenLoadGivesTheSameRecords();
    void shorterTextsLeaveNoOldBytes();
    void saveIntoAFolderThatCannotBeWritten();
    void failedWriteKeepsThePreviousFile();
    void fullDiskKeepsThePreviousFile_data();
    void fullDiskKeepsThePreviousFile();
    void saveMakesTheFallbackFolder();
    void saveLeavesSpecialFilesAlone_data();
    void saveLeavesSpecialFilesAlone();
    void saveThroughALinkWritesItsFile();
    void readOnlyFileIsReportedAtTheSave();

    void failedLoadIsKeptOnceBeforeTheFirstSave();
    void goodLoadKeepsNothing();
    void fileIsNotOverwrittenWhenItsCopyFails();
};

void MdlIniIoTest::pathBesideTheProgram_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain folder") << QStringLiteral("/opt/lumi") << QStringLiteral("/opt/lumi/LB-120.in4");
    QTest::newRow("root folder: one separator") << QStringLiteral("/") << QStringLiteral("/LB-120.in4");
    QTest::newRow("folder ending in a separator") << QStringLiteral("/opt/") << QStringLiteral("/opt/LB-120.in4");
    QTest::newRow("Japanese folder") << QStringLiteral("/home/運転士") << QStringLiteral("/home/運転士/LB-120.in4");
}

void MdlIniIoTest::pathBesideTheProgram()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(SettingsPath::beside(folder, QStringLiteral("LB-120")), expected);
    // With a writable program folder, choose() has to give the same path as beside() and leave the
    // configuration root unused.
    QCOMPARE(SettingsPath::choose(folder, true, QStringLiteral("LB-120"), QStringLiteral("/home/u/.config")), expected);
}

// The program's folder is /usr/bin for all rows; what varies is whether it can be written, the
// configuration root and the name of the executable.
void MdlIniIoTest::pathFallsBackToTheConfigFolder_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configRoot");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("expected");
    const QString lb120 = QStringLiteral("LB-120");
    QTest::newRow("writable folder keeps the file beside the program")
        << true << QStringLiteral("/root/.config") << lb120 << QStringLiteral("/usr/bin/LB-120.in4");
    QTest::newRow("read-only folder: the user's configuration folder")
        << false << QStringLiteral("/root/.config") << lb120 << QStringLiteral("/root/.config/LB-120/LB-120.in4");
    QTest::newRow("configuration root ending in a separator")
        << false << QStringLiteral("/cfg/") << lb120 << QStringLiteral("/cfg/LB-120/LB-120.in4");
    // Joining must not double the separator: the root "/" gives /LB-120/LB-120.in4, not
    // //LB-120/LB-120.in4.
    QTest::newRow("configuration root /")
        << false << QStringLiteral("/") << lb120 << QStringLiteral("/LB-120/LB-120.in4");
    // The program's one folder for its user keeps its name; the file follows the executable.
    QTest::newRow("renamed executable: same folder")
        << false << QStringLiteral("/root/.config") << QStringLiteral("LB-200")
        << QStringLiteral("/root/.config/LB-120/LB-200.in4");
    // Without a configuration root there is nowhere else to go, so the path beside the program
    // comes back even though that folder cannot be written.
    QTest::newRow("no configuration folder known")
        << false << QString() << lb120 << QStringLiteral("/usr/bin/LB-120.in4");
}

void MdlIniIoTest::pathFallsBackToTheConfigFolder()
{
    QFETCH(bool, writable);
    QFETCH(QString, configRoot);
    QFETCH(QString, baseName);
    QFETCH(QString, expected);
    QCOMPARE(SettingsPath::choose(QStringLiteral("/usr/bin"), writable, baseName, configRoot), expected);
}

// current() takes no arguments and works out folder and name from the running program. The
// expected file name is therefore that of this test's executable, and renaming the executable
// means changing it here.
void MdlIniIoTest::pathOfThisProgram()
{
    // The test program's folder can be written: the file lies beside it.
    QCOMPARE(SettingsPath::current(), QCoreApplication::applicationDirPath() + QStringLiteral("/tst_mdliniio.in4"));
}

// The rule has to work on whole path components of a cleaned path. A plain comparison with the
// prefix "/usr" would wrongly accept /usrdata/bin and would miss /home/../usr/bin.
void MdlIniIoTest::systemFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("system");
    QTest::newRow("/usr/bin, where the package puts the program") << "/usr/bin" << true;
    QTest::newRow("/usr/local/bin, where cmake --install puts it") << "/usr/local/bin" << true;
    QTest::newRow("/usr itself") << "/usr" << true;
    QTest::newRow("/opt") << "/opt/lb-120/bin" << true;
    QTest::newRow("/bin") << "/bin" << true;
    QTest::newRow("with a trailing separator") << "/usr/bin/" << true;
    QTest::newRow("a path that leads into /usr") << "/home/../usr/bin" << true;
    QTest::newRow("a build folder") << "/home/u/lumi/build/src/app" << false;
    QTest::newRow("a name that only begins like /usr") << "/usrdata/bin" << false;
    QTest::newRow("/root, the administrator's home") << "/root/lumi" << false;
    QTest::newRow("a temporary folder") << "/tmp/x" << false;
}

void MdlIniIoTest::systemFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, system);
    QCOMPARE(SettingsPath::isSystemFolder(folder), system);
}

// One pixel is 15 twips: 1561 * 15 = 23415 and -300 * 15 = -4500.
void MdlIniIoTest::twips_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("twips");
    QTest::newRow("origin") << 0 << 0;
    QTest::newRow("positive") << 1561 << 23415;
    QTest::newRow("off the screen to the left") << -300 << -4500;
}

void MdlIniIoTest::twips()
{
    QFETCH(int, pixels);
    QFETCH(int, twips);
    QCOMPARE(mdlIniIo::toTwips(pixels), twips);
    QCOMPARE(mdlIniIo::fromTwips(twips), pixels);
    // A stored value between two pixels goes to the nearer one.
    QCOMPARE(mdlIniIo::fromTwips(twips + 7), pixels);
    // As 15 is odd, no value lies exactly between two pixels, and the step comes between 7 and 8
    // twips. The negative row tells rounding from cutting off: -4493 is about -299.53 pixels and
    // must give -300, while -4492 is about -299.47 and gives -299.
    QCOMPARE(mdlIniIo::fromTwips(twips + 8), pixels + 1);
}

void MdlIniIoTest::sliderValues_data()
{
    QTest::addColumn<int>("value");
    // The expected error number, with 0 for an accepted value.
    QTest::addColumn<int>("error");
    QTest::newRow("lowest") << 1 << 0;
    QTest::newRow("highest") << 2000 << 0;
    QTest::newRow("below the range") << 0 << int(ErrorTable::InvalidPropertyValue);
    QTest::newRow("above the range") << 2001 << int(ErrorTable::InvalidPropertyValue);
    // 40000 also lies above the 2000 of the range, yet Overflow is expected: the check for 16 bits
    // has to come before the check of the range.
    QTest::newRow("too large for 16 bits") << 40000 << int(ErrorTable::Overflow);
    QTest::newRow("too small for 16 bits") << -40000 << int(ErrorTable::Overflow);
}

void MdlIniIoTest::sliderValues()
{
    QFETCH(int, value);
    QFETCH(int, error);
    const auto result = mdlIniIo::checkSliderValue(value, 1, 2000);
    // An empty result means the value was accepted. Turning it into 0 lets accepted and refused
    // rows share one comparison.
    QCOMPARE(result ? result->number : 0, error);
}

// The rows are made for a list of five entries, so positions 0 to 4 exist and -1 means that
// nothing is chosen. Both neighbours of that range, -2 and 5, have to be refused.
void MdlIniIoTest::listPositions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing chosen") << -1 << true;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 4 << true;
    QTest::newRow("beyond the list") << 5 << false;
    QTest::newRow("below nothing chosen") << -2 << false;
}

void MdlIniIoTest::listPositions()
{
    QFETCH(int, position);
    QFETCH(bool, accepted);
    const auto result = mdlIniIo::checkListPosition(int16_t(position), 5);
    // checkListPosition returns an error or nothing, so an empty result is the accepted case.
    QCOMPARE(!result, accepted);
    if (result)
        QCOMPARE(result->number, int(ErrorTable::InvalidPropertyValue));
}

void MdlIniIoTest::messages()
{
    const AppError error{ErrorTable::InvalidPropertyValue, {}};
    const QString body = QStringLiteral("エラー Code:380\r\n内容:") + ErrorTable::description(380);
    QCOMPARE(mdlIniIo::saveMessage(error), body);
    QCOMPARE(mdlIniIo::loadMessage(error), body + LoadTail);
    // As shown: a line names the file.
    QCOMPARE(mdlIniIo::saveMessage(error, QStringLiteral("/opt/lumi/LB-120.in4")),
             body + QStringLiteral("\r\nファイル:/opt/lumi/LB-120.in4"));
    // A failed load names the copy it will keep, beside the file.
    QCOMPARE(mdlIniIo::keptPath(QStringLiteral("/opt/lumi/LB-120.in4")), QStringLiteral("/opt/lumi/LB-120.in4.bak"));
    // keptNote() takes the path of the settings file and adds .bak itself. Passing it the copy's
    // path would name a file ending in .bak.bak.
    QCOMPARE(mdlIniIo::keptNote(QStringLiteral("/opt/lumi/LB-120.in4")),
             QStringLiteral("この設定ファイルは、上書きする前に /opt/lumi/LB-120.in4.bak として残します。"));
    // Fixes the order of the parts: error text, module line, file line, and last the note about
    // the copy. Other tests use endsWith() and rely on the note standing last.
    QCOMPARE(
        mdlIniIo::loadFailedMessage(error, QStringLiteral("/x.in4"), true),
        body + LoadTail +
            QStringLiteral("\r\nファイル:/x.in4\r\nこの設定ファイルは、上書きする前に /x.in4.bak として残します。"));
    // Where no copy will be made (a FIFO in the file's place), none is promised.
    QCOMPARE(mdlIniIo::loadFailedMessage(error, QStringLiteral("/x.in4"), false),
             body + LoadTail + QStringLiteral("\r\nファイル:/x.in4"));
}

// A first start has no settings file, which is no error. The windows keep what they have and no
// message appears.
void MdlIniIoTest::noFileLoadsNothingSilently_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("LB-120.in4");
    QTest::newRow("missing folder") << QStringLiteral("not-made-yet/LB-120.in4");
    QTest::newRow("empty path") << QString();
}

void MdlIniIoTest::noFileLoadsNothingSilently()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    // The empty row has to pass an empty path itself. dir.filePath() of an empty name gives the
    // temporary folder, and a folder in the file's place is reported with a message box.
    mdlIniIo::LoadIni(windows, name.isEmpty() ? QString() : dir.filePath(name));
    QVERIFY(windows.calls.isEmpty());
    QVERIFY(boxes.shown().isEmpty());
}

// Pins down the whole sequence of calls for a good file, so any reordering inside LoadIni shows
// here.
void MdlIniIoTest::loadPushesInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const IniData d = sampleData();
    QVERIFY(writeFile(path, IniCodec::encode(d)));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path);
    QVERIFY(boxes.shown().isEmpty());

    QStringList expected;
    // A cell gets its digits, its colours and its blanking before the next cell begins, which
    // makes 360 calls for the 120 cells. The 1 2 3 are the Command8 colours of sampleData().
    for (int i = 1; i <= 120; ++i)
        expected << QStringLiteral("digits %1").arg(i) << QStringLiteral("colors %1 1 2 3").arg(i)
                 << QStringLiteral("blank %1").arg(i);
    // After the board come the two clock cells, again with the Command8 colours, and the strip
    // with Command9, where 0x10 and 0x20 are logged as 16 and 32. Options, console and form
    // follow, and SetProp comes when they have all been accepted.
    expected << QStringLiteral("clock 0 1 2 3") << QStringLiteral("clock 1 1 2 3") << QStringLiteral("strip 16 32")
             << QStringLiteral("SetOptionInfo") << QStringLiteral("SetCtrlDataInfo") << QStringLiteral("SetFormInfo")
             << QStringLiteral("SetProp");
    QCOMPARE(windows.calls, expected);
    QCOMPARE(windows.pushed.dir.fareFolder, d.dir.fareFolder);
    QCOMPARE(windows.pushed.custColors, d.custColors);
    QCOMPARE(windows.pushed.ctrl.HScroll1, d.ctrl.HScroll1);
    QCOMPARE(windows.pushed.form.left, d.form.left);
    // Index 119 is cell 120, the last one, so the loop over the cells has to run to its end with
    // the right offset.
    QCOMPARE(windows.pushed.cells[119].Shift, d.cells[119].Shift);
    QCOMPARE(windows.pushed.cells[118].ZeroMode, d.cells[118].ZeroMode);
}

void MdlIniIoTest::loadReportsAFileItCannotRead()
{
    // A folder where the file should be: it is there, but cannot be read as a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(QDir().mkdir(path));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path);
    QVERIFY(windows.calls.isEmpty());
    QCOMPARE(boxes.shown().size(), 1);
    // The false says that no copy is promised: a folder in the file's place is nothing SaveIni
    // could keep as a file.
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadFailedMessage({ErrorTable::PathFileAccessError, {}}, path, false));
    QCOMPARE(boxes.shown()[0].style, int(MsgBox::OkOnly));
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("ルミボード"));
}

void MdlIniIoTest::loadNeverWaitsOnASpecialFile_data()
{
    QTest::addColumn<QString>("kind");
    // The rows come from HostileFiles, so a kind added there is tested here as well.
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void MdlIniIoTest::loadNeverWaitsOnASpecialFile()
{
    // A FIFO in the settings file's place used to hold the start-up in open() for ever.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    if (!HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    // The type is noted before the load and compared after the save, which shows that neither of
    // them put a regular file in its place.
    const mode_t type = HostileFiles::typeOf(path);
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path);
    QVERIFY(windows.calls.isEmpty());
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::loadFailedMessage({ErrorTable::PathFileAccessError, {}}, path, false));

    // The quit neither reads it to keep a copy nor writes over it.
    mdlIniIo::SaveIni(windows, path);
    // The list of boxes runs on over both calls: entry 0 belongs to the load and entry 1 to the
    // save.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown()[1].text, mdlIniIo::saveMessage({ErrorTable::PathFileAccessError, {}}, path));
    QCOMPARE(HostileFiles::typeOf(path), type);
    // After a failed load the next save normally keeps a copy of the file. Here there is nothing
    // to copy, and trying to read a FIFO could block.
    QVERIFY(!QFileInfo::exists(mdlIniIo::keptPath(path)));
}

// A leftover is the settings file's name, a dot and exactly six characters that are not all small
// letters. So aB3xQz and 402817 go, while backup, the three letters of bak and the seven
// characters of aB3xQz7 stay. The price is that a temporary name made of small letters alone would
// be left lying.
void MdlIniIoTest::leftoversOfACutSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::newRow("the save's temporary file") << "LB-120.in4.aB3xQz" << true;
    QTest::newRow("another one, digits only") << "LB-120.in4.402817" << true;
    QTest::newRow("six small letters may be the user's") << "LB-120.in4.backup" << false;
    QTest::newRow("the copy of a failed load") << "LB-120.in4.bak" << false;
    QTest::newRow("seven characters") << "LB-120.in4.aB3xQz7" << false;
    QTest::newRow("another program's file") << "LB-121.in4.aB3xQz" << false;
}

void MdlIniIoTest::leftoversOfACutSave()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    // The naming rule is checked by itself first; then LoadIni has to apply it to a real file in
    // the folder.
    QCOMPARE(mdlIniIo::isLeftover(QStringLiteral("LB-120.in4"), name), removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(writeFile(dir.filePath(name), "cut"));
    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path); // no settings file: a first start, which still tidies up
    QCOMPARE(QFileInfo::exists(dir.filePath(name)), !removed);
}

// The two rows refuse one step each. In the second, the options are accepted first, so the load
// has to come one step further before it stops.
void MdlIniIoTest::loadStopsAtARefusedStep_data()
{
    QTest::addColumn<bool>("optionsFail");
    QTest::addColumn<QString>("lastCall");
    QTest::newRow("options refuse a list position") << true << QStringLiteral("SetOptionInfo");
    QTest::newRow("console refuses a slider value") << false << QStringLiteral("SetCtrlDataInfo");
}

void MdlIniIoTest::loadStopsAtARefusedStep()
{
    QFETCH(bool, optionsFail);
    QFETCH(QString, lastCall);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(writeFile(path, IniCodec::encode(sampleData())));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    // The conditional below picks the step that gets this error; the other stays empty and
    // succeeds.
    const AppError refused{ErrorTable::InvalidPropertyValue, {}};
    (optionsFail ? windows.failOptions : windows.failCtrl) = refused;
    mdlIniIo::LoadIni(windows, path);
    // The refused step is itself the last entry, because RecordingWindows logs a call before it
    // returns the error. It also shows that nothing is undone afterwards: cells pushed earlier
    // stay as they are.
    QCOMPARE(windows.calls.last(), lastCall);
    QVERIFY(!windows.calls.contains(QStringLiteral("SetProp")));
    QVERIFY(!windows.calls.contains(QStringLiteral("SetFormInfo")));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, QStringLiteral("エラー Code:380\r\n内容:") + ErrorTable::description(380) +
                                        LoadTail + QStringLiteral("\r\nファイル:") + path + QStringLiteral("\r\n") +
                                        mdlIniIo::keptNote(path));
}

void MdlIniIoTest::truncatedFilePushesZeros()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    // The cut at 100 bytes falls after the folder name and before the slider values, so one part
    // arrives whole and the other is gone.
    QVERIFY(writeFile(path, IniCodec::encode(sampleData()).left(100)));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path);
    // The load carries on with zeros; refusing them is the controls' business.
    QCOMPARE(windows.calls.last(), QStringLiteral("SetProp"));
    // sampleData() has 1500 here; the 0 is what a read past the end of the file gives.
    QCOMPARE(windows.pushed.ctrl.HScroll1[0], 0);
    QCOMPARE(windows.pushed.dir.fareFolder, sampleData().dir.fareFolder);
    // A short file does not count as a failed load, so no message appears.
    QVERIFY(boxes.shown().isEmpty());
}

void MdlIniIoTest::saveWritesWhatTheWindowsHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    ScriptedMsgBox boxes;
    RecordingWindows windows; // the defaults of a first start
    mdlIniIo::SaveIni(windows, path);
    QVERIFY(boxes.shown().isEmpty());
    const QByteArray written = readAll(path);
    // EmptyTextsLength is the size of a file whose texts are all empty; a text adds its own bytes
    // to it.
    QCOMPARE(written.size(), IniCodec::EmptyTextsLength);
    QCOMPARE(written, IniCodec::encode(IniData{}));
}

void MdlIniIoTest::saveThenLoadGivesTheSameRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    RecordingWindows first;
    first.held = sampleData();
    mdlIniIo::SaveIni(first, path);
    // A second object is used so that pushed can get its values from the file and not from what
    // the first one held.
    RecordingWindows second;
    mdlIniIo::LoadIni(second, path);
    // Comparing the encoded bytes covers every field that is written, without a comparison
    // operator for each record. pushed was put together from setCellDigits, SetOptionInfo,
    // SetCtrlDataInfo and SetFormInfo, so a value lost in any of them shows.
    QCOMPARE(IniCodec::encode(second.pushed), IniCodec::encode(first.held));
}

void MdlIniIoTest::shorterTextsLeaveNoOldBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    RecordingWindows windows;
    // The long name comes first. Were the shorter file written over the longer one without cutting
    // it, the end of the old file would remain behind the new bytes.
    windows.held.dir.fareFolder = QStringLiteral("/a/very/long/folder/name/運賃データ");
    mdlIniIo::SaveIni(windows, path);
    windows.held.dir.fareFolder = QStringLiteral("/x");
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(readAll(path), IniCodec::encode(windows.held));
    // "/x" takes two bytes, and the other texts are empty.
    QCOMPARE(readAll(path).size(), IniCodec::EmptyTextsLength + 2);
}

void MdlIniIoTest::saveIntoAFolderThatCannotBeWritten()
{
    // The folder's place is taken by a regular file: no one, root included, can write there.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("bin"));
    QVERIFY(writeFile(blocker, "not a folder"));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::SaveIni(windows, blocker + QStringLiteral("/LB-120.in4"));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text,
             mdlIniIo::saveMessage({ErrorTable::PathNotFound, {}}, blocker + QStringLiteral("/LB-120.in4")));
    // The module line belongs to load errors, so a save error must not carry it.
    QVERIFY(!boxes.shown()[0].text.contains(QStringLiteral("モジュール")));
    QCOMPARE(boxes.shown()[0].style, int(MsgBox::OkOnly));
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("ルミボード"));
    QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

void MdlIniIoTest::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    RecordingWindows windows;
    windows.held = sampleData();
    // This first save has no limit and makes the good file that the failing one must leave
    // untouched.
    mdlIniIo::SaveIni(windows, path);
    const QByteArray before = readAll(path);
    QCOMPARE(before, IniCodec::encode(windows.held));

    // Files may grow to 100 bytes only: the write of the new file fails half-way, as on a full
    // disk, for root too. The save runs in a child process that has the limit.
    windows.held.dir.fareFolder = QStringLiteral("/elsewhere");
    // The boxes are shown in the child process, so their texts have to travel back as the returned
    // string. More than one box would be joined by a -- line and fail the comparison below.
    const QString shown = FileSizeLimit::run(100, [&] {
        ScriptedMsgBox boxes;
        mdlIniIo::SaveIni(windows, path);
        QStringList texts;
        for (const auto& box : boxes.shown())
            texts << box.text;
        return texts.join(QStringLiteral("\n--\n"));
    });
    QCOMPARE(shown, mdlIniIo::saveMessage({ErrorTable::DeviceIoError, {}}, path));
    QCOMPARE(readAll(path), before);
    // No half-written file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LB-120.in4")});
}

void MdlIniIoTest::fullDiskKeepsThePreviousFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("size");
    // Settings files with long texts can pass QFileDevice's 16 KiB buffer.
    QTest::newRow("12 KiB past an 8 KiB limit") << qint64(8192) << qint64(12288);
    // This size passes the 16384 bytes of the buffer, while the 12288 above fit into it. The error
    // can thus surface at a different point, at the write or not before the buffer is flushed, and
    // both have to be reported.
    QTest::newRow("40 KiB past a 20 KiB limit") << qint64(20480) << qint64(40960);
}

void MdlIniIoTest::fullDiskKeepsThePreviousFile()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const QByteArray before = IniCodec::encode(sampleData());
    QVERIFY(writeFile(path, before));
    const QString error = FileSizeLimit::run(limit, [&] {
        // mdlIniIo::writeFile is the function under test; the plain writeFile used above is the
        // fixture helper. They report in opposite ways: the helper returns true on success, this
        // one returns an error on failure and nothing on success.
        const auto failed = mdlIniIo::writeFile(path, QByteArray(size, 'x'));
        return failed ? QString::number(failed->number) : QStringLiteral("written");
    });
    QCOMPARE(error, QString::number(ErrorTable::DeviceIoError));
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LB-120.in4")});
}

void MdlIniIoTest::saveMakesTheFallbackFolder()
{
    QTemporaryDir dir;
    // With the program's folder marked as not writable, the path becomes LB-120/LB-120.in4 below
    // the temporary folder. The LB-120 folder does not exist yet, so SaveIni has to make it before
    // it writes.
    const QString path = SettingsPath::choose(QStringLiteral("/usr/bin"), false, QStringLiteral("LB-120"), dir.path());
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::SaveIni(windows, path);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(readAll(dir.filePath(QStringLiteral("LB-120/LB-120.in4"))).size(), IniCodec::EmptyTextsLength);
}

// The kinds are names that HostileFiles::make() understands, so they have to match its spelling.
void MdlIniIoTest::saveLeavesSpecialFilesAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to a fifo") << "link to a fifo";
    QTest::newRow("device node made by the test") << "device node";
}

void MdlIniIoTest::saveLeavesSpecialFilesAlone()
{
    // Saving used to rename a regular 958-byte file over whatever the path named.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    if (!HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    const mode_t type = HostileFiles::typeOf(path);
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::saveMessage({ErrorTable::PathFileAccessError, {}}, path));
    QCOMPARE(HostileFiles::typeOf(path), type);
    // With a link there are two things to preserve: the link, checked above, and the FIFO behind
    // it, which lies at the path with .fifo added.
    if (kind == QStringLiteral("link to a fifo"))
        QCOMPARE(int(HostileFiles::typeOf(path + QStringLiteral(".fifo"))), int(S_IFIFO));
    // QDir::System is needed for FIFOs and device nodes to be listed at all. The link case has two
    // entries, the link and its target; one more would be a temporary file left by the save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             kind == QStringLiteral("link to a fifo") ? 2 : 1);
}

void MdlIniIoTest::saveThroughALinkWritesItsFile()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("kept/LB-120.in4"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("kept"))));
    QVERIFY(writeFile(real, "old"));
    const QString link = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(QFile::link(real, link));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    windows.held = sampleData();
    // A new file renamed over the path would replace the link and leave the old bytes in its
    // target. The save has to find the real file first and write there.
    mdlIniIo::SaveIni(windows, link);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(readAll(real), IniCodec::encode(windows.held));
    // typeOf() reports the link itself, not what it points to, so this shows that the link is
    // still one.
    QCOMPARE(int(HostileFiles::typeOf(link)), int(S_IFLNK));
}

void MdlIniIoTest::readOnlyFileIsReportedAtTheSave()
{
    // Marked read-only, the file stays as it is, also for root, and the quit says so with its path
    // instead of losing the settings silently.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    QVERIFY(writeFile(path, "as the user left it"));
    // A failed open is not enough to notice this: root may write to such a file, and renaming a
    // new file over it needs rights to the folder alone. The save has to look at the permissions
    // themselves.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].text, mdlIniIo::saveMessage({ErrorTable::PermissionDenied, {}}, path));
    QVERIFY(boxes.shown()[0].text.endsWith(QStringLiteral("ファイル:") + path));
    QCOMPARE(readAll(path), QByteArray("as the user left it"));
}

// Follows the copy through its life: a failed load announces it, the first save makes it, and
// later saves leave it alone.
void MdlIniIoTest::failedLoadIsKeptOnceBeforeTheFirstSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const QString kept = dir.filePath(QStringLiteral("LB-120.in4.bak"));
    // Bytes of an older program's file, past what the records hold: the copy keeps them all.
    const QByteArray original = IniCodec::encode(sampleData()) + QByteArray("trailing bytes");
    QVERIFY(writeFile(path, original));
    // A copy from earlier is already there, to show that the new one takes its place, and does so
    // at the save and not at the load.
    QVERIFY(writeFile(kept, "an older copy"));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    windows.failOptions = AppError{ErrorTable::InvalidPropertyValue, {}};
    mdlIniIo::LoadIni(windows, path);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.shown()[0].text.endsWith(mdlIniIo::keptNote(path)));
    // Loading alone changes no file.
    QCOMPARE(readAll(kept), QByteArray("an older copy"));

    windows.held.dir.fareFolder = QStringLiteral("/first/save");
    mdlIniIo::SaveIni(windows, path);
    // Still the one box of the load: keeping the copy and saving are both silent when they
    // succeed.
    QCOMPARE(boxes.shown().size(), 1);
    // The copy has the original bytes, with the trailing ones that encoding the records again
    // would lose.
    QCOMPARE(readAll(kept), original);
    QCOMPARE(readAll(path), IniCodec::encode(windows.held));

    // A later save replaces the file, never the copy with the program's own file.
    windows.held.dir.fareFolder = QStringLiteral("/second/save");
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(readAll(kept), original);
    QCOMPARE(readAll(path), IniCodec::encode(windows.held));
}

void MdlIniIoTest::goodLoadKeepsNothing()
{
    // A failed load of another run's file is forgotten when this one loads well; a copy kept by
    // an earlier run stays, as it is the user's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const QString kept = dir.filePath(QStringLiteral("LB-120.in4.bak"));
    QVERIFY(writeFile(path, IniCodec::encode(sampleData())));
    ScriptedMsgBox boxes;
    // The failing load uses another windows object than the good one. What the second load has to
    // cancel is therefore remembered outside the windows.
    RecordingWindows failing;
    failing.failCtrl = AppError{ErrorTable::Overflow, {}};
    mdlIniIo::LoadIni(failing, path);
    // The copy is due at the next save, so the failed load alone leaves none.
    QVERIFY(!QFileInfo::exists(kept));

    RecordingWindows windows;
    mdlIniIo::LoadIni(windows, path);
    mdlIniIo::SaveIni(windows, path);
    QVERIFY(!QFileInfo::exists(kept));

    QVERIFY(writeFile(kept, "kept by an earlier run"));
    mdlIniIo::LoadIni(windows, path);
    // No failed load is pending here, so the save must not touch the .bak file even though it
    // exists.
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(readAll(kept), QByteArray("kept by an earlier run"));
    // The single box is that of the failed load at the start; the good loads and the saves add
    // none.
    QCOMPARE(boxes.shown().size(), 1);
}

void MdlIniIoTest::fileIsNotOverwrittenWhenItsCopyFails()
{
    // A folder has the copy's name: the copy cannot be written, so the file stays as it is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LB-120.in4"));
    const QByteArray original = IniCodec::encode(sampleData());
    QVERIFY(writeFile(path, original));
    QVERIFY(QDir().mkdir(mdlIniIo::keptPath(path)));
    ScriptedMsgBox boxes;
    RecordingWindows windows;
    windows.failOptions = AppError{ErrorTable::InvalidPropertyValue, {}};
    mdlIniIo::LoadIni(windows, path);
    mdlIniIo::SaveIni(windows, path);
    // One box is from the refused load, the other from the save that gave up. The second names the
    // path of the copy, as that is what could not be written.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown()[1].text,
             mdlIniIo::saveMessage({ErrorTable::PathFileAccessError, {}}, mdlIniIo::keptPath(path)));
    QCOMPARE(readAll(path), original);

    // Once the copy can be made, the next save makes it and writes the file.
    QVERIFY(QDir().rmdir(mdlIniIo::keptPath(path)));
    // The refused save must not have used up the pending copy. If it had, this save would
    // overwrite the original without keeping it.
    mdlIniIo::SaveIni(windows, path);
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(readAll(mdlIniIo::keptPath(path)), original);
    QCOMPARE(readAll(path), IniCodec::encode(windows.held));
}

// Supplies main() and runs the slots of the class. The .moc include has to come after the class,
// because a Q_OBJECT class defined in a source file needs its generated code compiled where the
// full definition is visible.
QTEST_MAIN(MdlIniIoTest)
#include "text/BoardSize.h"
#include "tst_mdliniio.moc"

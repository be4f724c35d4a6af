/*
 * Tests how a ticket plug-in file is described on the options page, from the raw property fields
 * up to the whole dialog. PluginInfoText turns fields into list lines; PluginSetup::SetPlgin reads
 * a file, fills the controls and sizes the board, and reports the outcome through its return
 * value; Command1_Click puts the file chooser and the error box in front of that. A Page already
 * filled with an earlier plug-in's data makes unwanted writes show. The scripted library and
 * message box stand in for the user, so a chooser's answer must be queued before the click that
 * asks for it.
 */
#include <QTest>

#include "clock/Clock.h"
#include "controls/CheckBox.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "settings/OptionPagePreview.h"
#include "settings/PluginInfoText.h"
#include "settings/PluginSetup.h"
#include "settings/TicketPreviewBoard.h"
#include "settings/frmOption.h"
#include "support/DocImages.h"
#include "support/FixedClock.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedResourceLibrary.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Needs LUMI_TEST_DATA in the environment. When it is unset the variable reads as an empty string
// and the path becomes "/plugins/" plus the name, so the load is refused rather than the lookup.
QString dataPlugin(const QString& name)
{
    return qEnvironmentVariable("LUMI_TEST_DATA") + QStringLiteral("/plugins/") + name;
}

// Same scheme as dataPlugin, but rooted at LUMI_SAMPLES, where rich.4SP and plain.4SP are looked
// up.
QString samplePlugin(const QString& name)
{
    return qEnvironmentVariable("LUMI_SAMPLES") + QStringLiteral("/plugins/") + name;
}

// The property list of a plug-in that prints date and route number, no time and no stop name,
// with two barcodes (serial numbering, routes 1 to 999, stops 1 to 99) and no company names.
const QStringList ExampleLines = {
    QStringLiteral("日付の印字 ---> 可能"),           QStringLiteral("時刻の印字 ---> 不可"),
    QStringLiteral("系統番号の印字 ---> 可能"),       QStringLiteral("停名の印字 ---> 不可"),
    QStringLiteral("バーコード印字 ---> 可能"),       QStringLiteral("バーコード本数 ---> 2"),
    QStringLiteral("バーコード系統方式 ---> 連番式"), QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
    QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),    QStringLiteral("社名切り替え:---> 不可"),
};

// The console's preview as the options see it: its size and its company list.
class RecordingBoard : public TicketPreviewBoard
{
public:
    // The starting size equals the one expected after plain.4SP, so the size alone cannot tell
    // "untouched" from "set to 220 x 93 again". sizeCalls settles that.
    QSize size{220, 93};
    int sizeCalls = 0;
    // Owned by the board and handed out by address, so the board must outlive whatever fills the
    // list.
    QComboBox combo;

    void setPreviewSize(int width, int height) override
    {
        size = QSize(width, height);
        // Counted even when the size is the same as before, which is what lets verifyUnchanged
        // demand zero calls.
        ++sizeCalls;
    }
    QComboBox* companyList() override { return &combo; }
};

QStringList items(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

QStringList items(const QComboBox& combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

// The options page's plug-in controls, already describing a plug-in loaded before.
struct Page
{
    QLineEdit path;
    QListWidget list;
    QPlainTextEdit remarks;
    RecordingBoard board;

    // Every control starts with recognisable old content. The single company name is also
    // selected, because QComboBox selects the first item inserted into an empty list; the current
    // index 0 in richSampleAppendsItsCompanies comes from here.
    Page()
    {
        path.setText(QStringLiteral("/old/previous.4SP"));
        list.addItems({QStringLiteral("日付の印字 ---> 可能"), QStringLiteral("前の一覧")});
        remarks.setPlainText(QStringLiteral("前のプラグインの説明"));
        board.combo.addItems({QStringLiteral("前の社名")});
    }
    // The addresses point into this Page, so the Page must live as long as the returned Controls
    // are used. The order is path box, property list, remarks.
    PluginSetup::Controls controls() { return {&path, &list, &remarks}; }

    // Compares with the exact contents set in the constructor; change both together. Only the
    // number of company names varies: 1 for a refusal or a cancelled chooser, 0 once the chooser
    // has emptied the list before a failed load. A failing QCOMPARE returns from this helper only,
    // so the calling test still runs its remaining lines.
    void verifyUnchanged(int comboCount = 1)
    {
        QCOMPARE(path.text(), QStringLiteral("/old/previous.4SP"));
        QCOMPARE(items(list), QStringList({QStringLiteral("日付の印字 ---> 可能"), QStringLiteral("前の一覧")}));
        QCOMPARE(remarks.toPlainText(), QStringLiteral("前のプラグインの説明"));
        QCOMPARE(board.sizeCalls, 0);
        QCOMPARE(board.size, QSize(220, 93));
        QCOMPARE(board.combo.count(), comboCount);
    }
};

// Fields not named keep the value a fresh PlgInfo has, so a row states just what differs. The
// order of the pairs does not matter unless a field is named twice; then the last value wins.
PlgInfo infoOf(std::initializer_list<std::pair<PlgInfo::Field, int32_t>> values)
{
    PlgInfo info;
    for (auto [field, value] : values)
        info[field] = value;
    return info;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", and builds no
// rows by itself for the others.
class SetPlginTest : public QObject
{
    Q_OBJECT

private slots:
    void propertyLines_data();
    void propertyLines();
    void exampleFileListsTheExampleLines();
    void richSampleAppendsItsCompanies();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void chooserCancelledChangesNothing();
    void chooserLoadsAChosenPlugin();
    void chooserReportsAFileThatIsNoPlugin();
    void slashDate_data();
    void slashDate();
    void dialogDescribesAndChoosesPlugins();
    void dialogFixedDateIsWrittenWithSlashes();
};

void SetPlginTest::propertyLines_data()
{
    QTest::addColumn<PlgInfo>("info");
    QTest::addColumn<QStringList>("lines");

    using F = PlgInfo;
    // The numbers map straight into the text: MaxRoute 999 gives "1 ～ 999", the lower end being a
    // fixed 1, while FirstStop 1 and LastStop 99 give "1 ～ 99". RouteScheme 1 selects the serial
    // wording. PrintsTime and PrintsStopName are left out and so read 不可.
    QTest::newRow("example: date, route, two serial barcodes") << infoOf({{F::PrintsDate, 1},
                                                                          {F::PrintsRoute, 1},
                                                                          {F::PrintsBarcode, 1},
                                                                          {F::BarcodeCount, 2},
                                                                          {F::MaxRoute, 999},
                                                                          {F::RouteScheme, 1},
                                                                          {F::FirstStop, 1},
                                                                          {F::LastStop, 99}})
                                                               << ExampleLines;
    // Four of the possible ten lines describe the barcode and appear only when one is printed,
    // which leaves 10 - 4 = 6. The company line is present in either case.
    QTest::newRow("nothing printed: six lines")
        << PlgInfo{}
        << QStringList{QStringLiteral("日付の印字 ---> 不可"),     QStringLiteral("時刻の印字 ---> 不可"),
                       QStringLiteral("系統番号の印字 ---> 不可"), QStringLiteral("停名の印字 ---> 不可"),
                       QStringLiteral("バーコード印字 ---> 不可"), QStringLiteral("社名切り替え:---> 不可")};
    // The stop range starts at 3 here, which shows that its lower end is read from FirstStop,
    // while the route range still starts at 1. RouteScheme 2 selects the other wording.
    QTest::newRow("everything, route and direction, companies: ten lines")
        << infoOf({{F::PrintsDate, 1},
                   {F::PrintsTime, 1},
                   {F::PrintsRoute, 1},
                   {F::PrintsStopName, 1},
                   {F::PrintsBarcode, 1},
                   {F::BarcodeCount, 1},
                   {F::MaxRoute, 12000},
                   {F::RouteScheme, 2},
                   {F::FirstStop, 3},
                   {F::LastStop, 250},
                   {F::CompanyCount, 2}})
        << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                       QStringLiteral("時刻の印字 ---> 可能"),
                       QStringLiteral("系統番号の印字 ---> 可能"),
                       QStringLiteral("停名の印字 ---> 可能"),
                       QStringLiteral("バーコード印字 ---> 可能"),
                       QStringLiteral("バーコード本数 ---> 1"),
                       QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                       QStringLiteral("設定可能な系統範囲 ---> 1 ～ 12000"),
                       QStringLiteral("停留所認識範囲 ---> 3 ～ 250"),
                       QStringLiteral("社名切り替え:---> 可能")};
    // PrintsBarcode alone decides whether the four detail lines appear; a count of 2 and a route
    // limit of 999 do not bring them in. A CompanyCount of 1 is already enough for 可能.
    QTest::newRow("barcode details without the barcode flag stay out")
        << infoOf(
               {{F::BarcodeCount, 2}, {F::MaxRoute, 999}, {F::RouteScheme, 1}, {F::LastStop, 99}, {F::CompanyCount, 1}})
        << QStringList{QStringLiteral("日付の印字 ---> 不可"),     QStringLiteral("時刻の印字 ---> 不可"),
                       QStringLiteral("系統番号の印字 ---> 不可"), QStringLiteral("停名の印字 ---> 不可"),
                       QStringLiteral("バーコード印字 ---> 不可"), QStringLiteral("社名切り替え:---> 可能")};
}

void SetPlginTest::propertyLines()
{
    QFETCH(PlgInfo, info);
    QFETCH(QStringList, lines);
    QCOMPARE(PluginInfoText::propertyLines(info), lines);
}

void SetPlginTest::exampleFileListsTheExampleLines()
{
    Page page;
    // Any non-zero result means the plug-in was loaded. The tests never compare it with a
    // particular value, since 0 is the only one with a fixed meaning.
    QVERIFY(PluginSetup::SetPlgin(dataPlugin(QStringLiteral("example.4SP")), page.controls(), &page.board) != 0);
    QCOMPARE(items(page.list), ExampleLines);
    QCOMPARE(page.remarks.toPlainText(), QStringLiteral("日付と系統番号を印字します。"));
    // Differs from the board's initial 220 x 93 in both directions, so the size must have come
    // from the file.
    QCOMPARE(page.board.size, QSize(200, 90));
    // No company names: the list is neither emptied nor added to; the path is the caller's.
    QCOMPARE(items(page.board.combo), QStringList{QStringLiteral("前の社名")});
    QCOMPARE(page.path.text(), QStringLiteral("/old/previous.4SP"));
}

void SetPlginTest::richSampleAppendsItsCompanies()
{
    Page page;
    QVERIFY(PluginSetup::SetPlgin(samplePlugin(QStringLiteral("rich.4SP")), page.controls(), &page.board) != 0);
    QCOMPARE(page.list.count(), 10);
    QCOMPARE(page.list.item(9)->text(), QStringLiteral("社名切り替え:---> 可能"));
    QCOMPARE(page.board.size, QSize(232, 112));
    // SetPlgin adds names behind those already in the list. Emptying it first is the job of
    // Command1_Click, as chooserLoadsAChosenPlugin shows.
    QCOMPARE(items(page.board.combo),
             QStringList({QStringLiteral("前の社名"), QStringLiteral("ルミ交通"), QStringLiteral("くるみ観光バス")}));
    // A choice made before stays.
    QCOMPARE(page.board.combo.currentIndex(), 0);
    QVERIFY(page.remarks.toPlainText().startsWith(QStringLiteral("運賃箱で読み取るバーコード付きの整理券です。\n")));

    // A second load on the same page replaces the property list (10 lines become 6) and the size,
    // but does not shrink the company list: 1 old name, 2 from rich.4SP and none from plain.4SP
    // make 3.
    QVERIFY(PluginSetup::SetPlgin(samplePlugin(QStringLiteral("plain.4SP")), page.controls(), &page.board) != 0);
    QCOMPARE(page.list.count(), 6);
    QCOMPARE(page.board.size, QSize(220, 93));
    QCOMPARE(page.board.combo.count(), 3);
}

void SetPlginTest::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    // Null and empty differ here: a null QByteArray means that no file is created, an empty one
    // means a file of zero bytes.
    QTest::addColumn<QByteArray>("content"); // written to `name` in a scratch folder unless null

    QTest::newRow("empty path") << QString() << QByteArray();
    QTest::newRow("missing file") << QStringLiteral("missing.4SP") << QByteArray();
    QTest::newRow("malformed JSON") << QStringLiteral("broken.4SP") << QByteArray("{\"format\": \"LumiBoard");
    QTest::newRow("valid JSON, no plug-in")
        << QStringLiteral("other.4SP") << QByteArray(R"({"name": "x", "width": 10})");
    // Carries the right format mark and version but none of the properties, so recognising the
    // header must not be enough to touch the controls.
    QTest::newRow("plug-in header only") << QStringLiteral("header.4SP")
                                         << QByteArray(R"({"format": "LumiBoard ticket plug-in", "version": 1})");
    // QByteArray("") is empty but not null, so this row does create its file. QByteArray() would
    // turn it into a second "missing file" row.
    QTest::newRow("empty file") << QStringLiteral("empty.4SP") << QByteArray("");
}

void SetPlginTest::refusalsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    // Without a name the path stays empty. dir.filePath would otherwise hand SetPlgin the scratch
    // folder, which is another case than "empty path".
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        if (!content.isNull()) {
            // The file object ends with this block, and its destructor flushes and closes the file
            // before SetPlgin opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    Page page;
    ScriptedMsgBox boxes;
    QCOMPARE(PluginSetup::SetPlgin(path, page.controls(), &page.board), 0);
    page.verifyUnchanged();
    // SetPlgin itself stays silent on a refusal. The error box belongs to Command1_Click, so a
    // caller such as the settings load can ignore a plug-in that has gone.
    QVERIFY(boxes.shown().isEmpty());
}

void SetPlginTest::chooserCancelledChangesNothing()
{
    ScriptedResourceLibrary library;
    // Declared after the library it refers to, so it is destroyed before it.
    ScopedResourceLibrary use(library);
    ScriptedMsgBox boxes;
    // An empty file name is the chooser's answer for "cancelled".
    library.queueFile(QString());
    Page page;
    QWidget owner;

    PluginSetup::Command1_Click(&owner, page.controls(), &page.board);

    QCOMPARE(library.callNames(), QStringList{QStringLiteral("Rb3FileDlg")});
    const ScriptedResourceLibrary::Call& call = library.calls().at(0);
    QCOMPARE(call.owner, &owner);
    QCOMPARE(call.args.at(0).toInt(), 0);
    // The filter is a label and a pattern, each ended by a NUL, with one more NUL closing the
    // list. The NULs are appended as QChar(0) and count in the comparison, because QString
    // compares by length and does not stop at a zero.
    QCOMPARE(call.args.at(1).toString(),
             QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) + QStringLiteral("*.4SP") + QChar(0) + QChar(0));
    QCOMPARE(call.args.at(2).toString(), QString());
    QCOMPARE(call.args.at(3).toString(), QStringLiteral("プラグインの選択"));
    // A cancel must keep the old company name too (count 1), so the list may be emptied only after
    // a file has been chosen.
    page.verifyUnchanged();
    QVERIFY(boxes.shown().isEmpty());
}

void SetPlginTest::chooserLoadsAChosenPlugin()
{
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    ScriptedMsgBox boxes;
    const QString rich = samplePlugin(QStringLiteral("rich.4SP"));
    library.queueFile(rich);
    Page page;

    // A null owner is accepted; only the cancelled case checks which owner is passed on.
    PluginSetup::Command1_Click(nullptr, page.controls(), &page.board);

    // Unlike SetPlgin, the click writes the chosen file into the path box, and only when the load
    // succeeds.
    QCOMPARE(page.path.text(), rich);
    QCOMPARE(page.list.count(), 10);
    QCOMPARE(page.board.size, QSize(232, 112));
    // The previous plug-in's names go before the new ones come in.
    QCOMPARE(items(page.board.combo), QStringList({QStringLiteral("ルミ交通"), QStringLiteral("くるみ観光バス")}));
    // QComboBox would select the first name added to an emptied list by itself, so -1 requires
    // that the selection is cleared on purpose.
    QCOMPARE(page.board.combo.currentIndex(), -1);
    QVERIFY(boxes.shown().isEmpty());
}

void SetPlginTest::chooserReportsAFileThatIsNoPlugin()
{
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    ScriptedMsgBox boxes;
    library.queueFile(dataPlugin(QStringLiteral("incomplete.4SP")));
    Page page;

    PluginSetup::Command1_Click(nullptr, page.controls(), &page.board);

    QCOMPARE(boxes.shown().size(), 1);
    // The described text, then the file and the reader's reason, for the plug-in's author.
    const QStringList lines = boxes.shown().at(0).text.split(u'\n');
    // Must stay ahead of the indexing below: a failed QCOMPARE leaves the function, so lines[3] is
    // never read from a shorter message. The second line is counted but not compared.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(lines[2], dataPlugin(QStringLiteral("incomplete.4SP")));
    QCOMPARE(lines[3], QStringLiteral("\"width\" is missing"));
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(boxes.shown().at(0).style, int(MsgBox::Critical));
    // The previous plug-in stays in use and described; only its company names are gone.
    page.verifyUnchanged(0);
}

void SetPlginTest::slashDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("9 March 2025: month and day padded") << QDate(2025, 3, 9) << QStringLiteral("2025/03/09");
    QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << QStringLiteral("2024/12/31");
    // Only month and day are padded, to two digits; the year 987 stays at three.
    QTest::newRow("year below 1000 in plain decimal") << QDate(987, 1, 2) << QStringLiteral("987/01/02");
}

void SetPlginTest::slashDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    // Only the three date fields are filled; slashDate must not depend on the others.
    SystemTime record;
    record.wYear = int16_t(date.year());
    record.wMonth = int16_t(date.month());
    record.wDay = int16_t(date.day());
    QCOMPARE(PluginInfoText::slashDate(record), text);
}

void SetPlginTest::dialogDescribesAndChoosesPlugins()
{
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    ScriptedMsgBox boxes;
    // Declared before the dialog, which keeps a pointer to it, so that the board is destroyed
    // after the dialog.
    RecordingBoard board;
    frmOption dialog;
    dialog.setPreviewBoard(&board);
    OptionPagePreview& page = dialog.pagePreview();

    // The settings load gives the stored path; the path box is the load's own business.
    QCOMPARE(dialog.SetPlgin(QString()), 0);
    QCOMPARE(page.List1->count(), 0);
    QVERIFY(dialog.SetPlgin(dataPlugin(QStringLiteral("example.4SP"))) != 0);
    QCOMPARE(items(*page.List1), ExampleLines);
    QCOMPARE(page.txtPlginComment->toPlainText(), QStringLiteral("日付と系統番号を印字します。"));
    QCOMPARE(board.size, QSize(200, 90));

    // The preview is switched on before the chooser button is used, because click() on a disabled
    // button does nothing and the queued file would then remain unused.
    page.chkUseSeiriPrev->click();
    const QString rich = samplePlugin(QStringLiteral("rich.4SP"));
    library.queueFile(rich);
    page.Command1->click();
    QCOMPARE(dialog.pluginFile(), rich);
    QCOMPARE(library.calls().at(0).owner, static_cast<QWidget*>(&dialog));
    // This board's list started empty and example.4SP brings no names, so the two names here are
    // exactly those of rich.4SP.
    QCOMPARE(items(board.combo), QStringList({QStringLiteral("ルミ交通"), QStringLiteral("くるみ観光バス")}));

    library.queueFile(dataPlugin(QStringLiteral("incomplete.4SP")));
    page.Command1->click();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("プラグインロードエラー"));
    // After the failed load the dialog still names and describes rich.4SP with its ten lines, but
    // the board's company list is already empty.
    QCOMPARE(dialog.pluginFile(), rich);
    QCOMPARE(page.List1->count(), 10);
    QCOMPARE(board.combo.count(), 0);

    library.queueFile(QString());
    page.Command1->click();
    QCOMPARE(dialog.pluginFile(), rich);
    // Still the one box from the failed load: the cancel adds none.
    QCOMPARE(boxes.shown().size(), 1);
}

void SetPlginTest::dialogFixedDateIsWrittenWithSlashes()
{
    ScriptedResourceLibrary library;
    ScopedResourceLibrary use(library);
    frmOption dialog;
    dialog.pagePreview().chkUseSeiriPrev->click();
    library.queueDate(1, QDate(2025, 3, 9));
    dialog.pagePreview().Command7->click();
    // The dialog's stored text and the label on the page must agree, both with month and day
    // padded.
    QCOMPARE(dialog.fixedTicketDate(), QStringLiteral("2025/03/09"));
    QCOMPARE(dialog.pagePreview().Label10->text(), QStringLiteral("2025/03/09"));
}

// The preview page with the rich sample plug-in chosen, for the documentation.
class PreviewPagePictures : public QObject
{
    Q_OBJECT

private slots:
    void previewPageWithPlugin()
    {
        Fonts::installSubstitutions();
        // Pins the day, because the dialog takes its fixed ticket date from the clock when it is
        // loaded; otherwise the picture could change with the day it is made.
        FixedClock clock(QDateTime(QDate(2025, 3, 9), QTime(9, 5)));
        Clock::install(&clock);
        ScriptedResourceLibrary library;
        ScopedResourceLibrary use(library);
        RecordingBoard board;
        frmOption dialog;
        dialog.setPreviewBoard(&board);
        // grab() draws the dialog as it currently stands, so the preview page has to be brought
        // forward first.
        dialog.Option1_Click(5);
        dialog.pagePreview().chkUseSeiriPrev->click();
        library.queueFile(samplePlugin(QStringLiteral("rich.4SP")));
        dialog.pagePreview().Command1->click();
        // The place of the sample as installed, not of the source tree the picture is drawn from.
        dialog.pagePreview().txtSeiriPlgDir->setText(QStringLiteral("/usr/share/lb-120/samples/plugins/rich.4SP"));
        QVERIFY(DocImages::keep(dialog.grab().toImage(), QStringLiteral("options-5-preview-plugin.png")));
        // The installed clock is a local of this function and must not stay installed after it
        // ends.
        Clock::install(nullptr);
    }
};

LUMI_TEST_MAIN_WITH_PICTURES(SetPlginTest, PreviewPagePictures)
#include "tst_setplgin.moc"

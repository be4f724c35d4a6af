/*
 * Drives an options dialog through its own widgets and checks what it stores, what it asks of the
 * choosers and what it sends to the board. A new dialog is built for each test or data row, wired
 * to a recording board, a scripted chooser library, scripted message boxes and a fixed clock.
 * Tests queue the choosers' answers first, because a click runs the chooser at once and takes the
 * next answer. Choices stay in the widgets until OK or SetProp() pushes them to the board, ending
 * with the backlight click; Backlight::apply() then turns the same choices into a picture and a
 * label colour, and is tested directly. The last tests check how captions are laid around the
 * lists placed over them, and save pictures of the pages.
 */
#include "clock/Clock.h"
#include "controls/CaptionLayout.h"
#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/GraphicalOptionButton.h"
#include "controls/OptionButton.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "preview/ResourceLibrary.h"
#include "settings/Backlight.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPagePreview.h"
#include "settings/OptionPageSound.h"
#include "settings/OptionPageStopName.h"
#include "settings/OptionValue.h"
#include "settings/OptionsBoard.h"
#include "settings/frmOption.h"
#include "support/DocImages.h"
#include "support/FixedClock.h"
#include "support/HostileFiles.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMsgBox.h"
#include "support/ScriptedResourceLibrary.h"
#include "widgets/M_Degit.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <optional>

namespace {

// The board as the options see it, recording every call in order.
class RecordingBoard : public OptionsBoard
{
public:
    // backlightSelected() is true for the mode equal to this number, so a test picks OFF, ON1 or
    // ON2 by writing 0, 1 or 2 here before it applies the options.
    int selected = 0; // the console's backlight button
    // Filled by note(), which folds repeats together. It proves the order of the steps but not how
    // often a setter ran; the value fields below have to show that.
    QStringList calls;
    // There are 121 entries so that the cell number 1 to 120 is the index itself; the tests do not
    // look at entry 0. The setters index with at(), so a number outside 0 to 120 throws instead of
    // writing past the array.
    std::array<bool, 121> visible{};
    std::array<uint32_t, 121> labelColor{};
    // Three colours per cell, in the order the setter takes them: b, bf, df. The expected arrays
    // in setPropAppliesTheBoard() rely on that order.
    std::array<std::array<uint32_t, 3>, 121> digits{};
    std::array<std::array<uint32_t, 3>, 2> timeDigit{};
    // The tests expect 0x00808080 and 0x0000FFFF here, so the starting value 1 makes a setter that
    // was not called show up as a failure.
    uint32_t chimeiBack = 1, chimeiFore = 1;
    // Starts at 99 because the expected mode is -1; a mode that was not passed on cannot look
    // right by chance.
    int16_t fontMode = 99;
    // Stays empty until the setter runs, which keeps "was told false" apart from "was not told".
    std::optional<bool> bold;
    // Unlike calls, this keeps repeats, so comparing it with a list of one mode also proves that
    // the click came exactly once.
    std::vector<int> clicks;
    // Holds one (style, pad) pair per call. A comparison with a single pair therefore fails if the
    // numbering was applied twice.
    std::vector<std::pair<int16_t, int16_t>> numbered;
    QImage shown;
    std::array<QImage, 3> builtIn;

    // Fills the three built-in pictures with reds of 10, 20 and 30. QImage compares contents, so a
    // picture taken from the wrong slot is noticed, and the 4 by 4 size sets them apart from the
    // 12 by 8 user picture.
    RecordingBoard()
    {
        for (int k = 0; k < 3; ++k) {
            builtIn[k] = QImage(4, 4, QImage::Format_RGB32);
            builtIn[k].fill(QColor(10 * (k + 1), 0, 0));
        }
    }
    void setSeiriNumVisible(int i, bool v) override
    {
        note("visible");
        visible.at(i) = v;
    }
    void setSeiriNumForeColor(int i, uint32_t c) override
    {
        note("labelColor");
        labelColor.at(i) = c;
    }
    void SeirikenNumSet(int16_t style, int16_t pad) override
    {
        note("SeirikenNumSet");
        numbered.emplace_back(style, pad);
    }
    void setDigitColors(int i, uint32_t b, uint32_t bf, uint32_t df) override
    {
        note("digits");
        digits.at(i) = {b, bf, df};
    }
    void setTimeDigitColors(int i, uint32_t b, uint32_t bf, uint32_t df) override
    {
        note("timeDigit");
        timeDigit.at(i) = {b, bf, df};
    }
    void setChimeiBackColor(uint32_t c) override
    {
        note("chimeiBack");
        chimeiBack = c;
    }
    void setChimeiForeColor(uint32_t c) override
    {
        note("chimeiFore");
        chimeiFore = c;
    }
    void setChimeiFontMode(int16_t m) override
    {
        note("fontMode");
        fontMode = m;
    }
    void setChimeiFontBold(bool b) override
    {
        note("bold");
        bold = b;
    }
    // One mode is selected while selected is 0, 1 or 2; with another number the board reports none
    // of these three as selected.
    bool backlightSelected(int m) const override { return m == selected; }
    // Just records the mode and loads no picture. What a real click would show is covered by the
    // tests that call Backlight::apply() themselves.
    void Option4_Click(int m) override
    {
        note("Option4_Click");
        clicks.push_back(m);
    }
    QImage builtInPanel(int slot) const override { return builtIn.at(slot); }
    void setPanelPicture(const QImage& p) override
    {
        note("picture");
        shown = p;
    }

private:
    // Runs of the same call count once, so the order of the steps reads plainly.
    void note(const char* what)
    {
        // Compares with the last name alone. 120 visibility calls in a row leave one "visible",
        // but visible, labelColor, visible leaves three entries, so a loop that mixes two setters
        // would not match the expected list.
        if (calls.isEmpty() || calls.last() != QLatin1String(what))
            calls << QLatin1String(what);
    }
};

// Tries the base classes in turn, since the text has a different getter in each. A widget that is
// none of the three, such as a QLineEdit or QComboBox, gives a null string, which compares equal
// to the empty text in the rows of controls_data().
QString caption(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

} // namespace

// Holds the fixtures and the test slots. Qt Test calls init() and cleanup() around each slot and
// each data row, so no row sees the widgets, queued answers or recorded calls of the one before.
class OptionsTest : public QObject
{
    Q_OBJECT

private:
    // Has to outlive m_useLib, which is built from a reference to it. The tests queue chooser
    // answers here and read back the name, arguments and owner of the calls made.
    std::unique_ptr<ScriptedResourceLibrary> m_lib;
    std::unique_ptr<ScopedResourceLibrary> m_useLib;
    // Keeps the text, style and title of the message boxes raised during a test, so nobody has to
    // press a button in them.
    std::unique_ptr<ScriptedMsgBox> m_boxes;
    // The date here is what the dialog shows as its first fixed ticket date, so the "2024/05/01"
    // expected in several tests has to change along with it.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 1), QTime(9, 30))};
    std::unique_ptr<frmOption> m_dlg;
    // The dialog holds a pointer to this member. Members are destroyed in reverse order, so the
    // board goes before m_dlg would; cleanup() has already dropped the dialog by then.
    RecordingBoard m_board;

    // Valid between init() and cleanup() only, as m_dlg is null outside them.
    frmOption& dlg() { return *m_dlg; }
    // Looks a widget up by object name at any depth below the dialog. A wrong name ends the whole
    // run through qFatal(), because QVERIFY returns without a value and cannot be used in a
    // function that returns a pointer.
    QWidget* control(const QString& name)
    {
        QWidget* w = m_dlg->findChild<QWidget*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

private slots:
    // Runs once, before the first init(), so the font substitutions and the fixed clock are in
    // place before a dialog is built.
    void initTestCase()
    {
        Fonts::installSubstitutions();
        Clock::install(&m_clock);
    }
    // Withdraws the clock, whose pointer refers to a member of this object and must not be kept
    // after it is gone.
    void cleanupTestCase() { Clock::install(nullptr); }
    // The chooser library and the message boxes are put in place before the dialog is built, and
    // cleanup() takes the parts down in the opposite order.
    void init()
    {
        m_lib = std::make_unique<ScriptedResourceLibrary>();
        m_useLib = std::make_unique<ScopedResourceLibrary>(*m_lib);
        m_boxes = std::make_unique<ScriptedMsgBox>();
        // Assigning a new board resets all its fields, calls included, while its address stays the
        // same for setBoard() below.
        m_board = RecordingBoard();
        m_dlg = std::make_unique<frmOption>();
        m_dlg->setBoard(&m_board);
    }
    // The dialog goes first, while the things it may use still exist. m_useLib goes before m_lib
    // because it refers to it.
    void cleanup()
    {
        m_dlg.reset();
        m_boxes.reset();
        m_useLib.reset();
        m_lib.reset();
    }

    // Checks the dialog as it stands before it is shown: fixed size, no close, minimise or
    // maximise button, and page 0 in front.
    void window()
    {
        QCOMPARE(dlg().windowTitle(), QStringLiteral("オプション"));
        QCOMPARE(dlg().size(), QSize(638, 374));
        QVERIFY(!(dlg().windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dlg().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(dlg().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(dlg().isHidden());
        QCOMPARE(dlg().frontPage(), 0);
        QVERIFY(dlg().Option1[0]->isChecked());
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(dlg().Frame1[k]->geometry(), QRect(97, 5, 533, 333));
            // The dialog is not shown yet, so isVisible() would be false for all pages. isHidden()
            // tells which page was hidden on purpose, and that must be all but page 0.
            QCOMPARE(dlg().Frame1[k]->isHidden(), k != 0);
            // The button of page 3, the stop-name page, is the one that stays disabled; the page
            // itself still exists and its options are still applied.
            QCOMPARE(dlg().Option1[k]->isEnabled(), k != 3);
        }
        QCOMPARE(dlg().Command4->geometry(), QRect(533, 343, 92, 25));
        QCOMPARE(dlg().Command4->text(), QStringLiteral("OK"));
    }

    // One row per control: object name, class, rectangle and caption. Rectangles are relative to
    // the parent widget, so moving a control to another frame changes its numbers even if it looks
    // the same on screen.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("at");
        QTest::addColumn<QString>("text");
        // The object name also serves as the name of the row, so a failure names the control
        // directly.
        auto row = [](const char* name, const char* kind, QRect at, const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << at << text;
        };
        row("Option1_0", "GraphicalOptionButton", {6, 3, 83, 56}, u"運賃データと\u3000放送用データ"_qs);
        row("Option1_3", "GraphicalOptionButton", {6, 172, 83, 56}, u"停名の設定"_qs);
        row("Option1_5", "GraphicalOptionButton", {6, 284, 83, 56},
            u"\u3000\u3000整理券\u3000\u3000\u3000プレビュー"_qs);
        row("Frame1_0", "OptionPageData", {97, 5, 533, 333}, u"運賃データと放送用データ"_qs);
        row("Frame1_4", "OptionPageSound", {97, 5, 533, 333},
            u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"_qs);
        row("Label3_1", "QLabel", {19, 125, 251, 20}, u"放送用データ(*****Tp.csv)のあるフォルダー："_qs);
        // Empty braces mean an empty caption. For classes caption() cannot read, such as
        // QLineEdit, this checks nothing more than its fallback.
        row("Text2_0", "QLineEdit", {31, 53, 443, 21}, {});
        row("Command3_1", "QPushButton", {477, 141, 49, 24}, u"..."_qs);
        row("Command10_0", "QPushButton", {33, 80, 295, 26}, u"上記運賃データの場所をエクスプローラで開く"_qs);
        row("Check1", "CheckBox", {19, 21, 189, 14}, u"整理券番号自動表示機能を使用"_qs);
        row("Frame3", "QGroupBox", {9, 20, 233, 259}, {});
        row("Label15", "QLabel", {7, 20, 217, 38},
            u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"_qs);
        row("Command5_2", "ColorButton", {150, 97, 64, 18}, {});
        row("Combo2", "QComboBox", {9, 142, 218, 20}, {});
        row("Check2", "CheckBox", {11, 178, 214, 14}, u"数字が1桁の番号は頭に0を付け足す"_qs);
        row("Frame4", "QGroupBox", {248, 19, 279, 260}, u"本体パネル"_qs);
        row("Option3_0", "OptionButton", {14, 15, 228, 13}, u"内蔵しているパネルを自動で割り当てる"_qs);
        row("Frame6_1", "QGroupBox", {10, 121, 261, 63}, u"ON1の画像："_qs);
        row("Option3_5", "OptionButton", {110, 15, 125, 13}, u"ユーザーパネル"_qs);
        row("txtSelectPanel_2", "QLineEdit", {7, 32, 216, 19}, {});
        row("Label12", "QLabel", {28, 287, 336, 13}, {});
        row("Frame5_0", "QGroupBox", {10, 19, 514, 55},
            u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"_qs);
        row("M_Degit1", "M_Degit", {453, 26, 52, 20}, {});
        row("Check3_0", "CheckBox", {19, 29, 340, 19},
            u"停留所の順番（区間・個数）を、\u3000\u3000\u3000\u3000\u3000\u3000  コマ目に表示する。"_qs);
        row("Check3_3", "CheckBox", {19, 126, 361, 19},
            u"データの\u3000\u3000\u3000  \u3000\u3000\u3000\u3000\u3000列目の値を、  \u3000\u3000\u3000\u3000\u3000\u3000コマ目に表示する。"_qs);
        row("Combo4_4", "QComboBox", {94, 125, 55, 20}, {});
        row("Label9", "QLabel", {25, 67, 95, 17}, u"フォントオプション："_qs);
        row("Check4", "CheckBox", {135, 93, 240, 14}, u"太字（表示の不具合はサポート対象外）"_qs);
        row("Option5_1", "GraphicalOptionButton", {14, 72, 177, 25}, u"送り・戻し時のサウンド..."_qs);
        row("Frame2_0", "QGroupBox", {12, 102, 515, 195},
            u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"_qs);
        row("Option2_1", "OptionButton", {11, 85, 489, 30},
            u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"_qs);
        row("Label1_2", "QLabel", {11, 120, 88, 65},
            u"運賃データの                        \u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000列目                     のデータが、"_qs);
        row("txtSelectSound_10", "QLineEdit", {168, 168, 308, 19}, {});
        row("cmdSelectSound_6", "QPushButton", {479, 166, 29, 22}, u"..."_qs);
        row("Label1_7", "QLabel", {17, 300, 416, 30},
            u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"_qs);
        row("chkUseSeiriPrev", "CheckBox", {22, 15, 214, 19}, u"整理券プレビュー機能を使用する"_qs);
        row("Command11", "QPushButton", {469, 31, 35, 20}, u"r"_qs);
        row("Frame7", "QGroupBox", {10, 219, 516, 109},
            u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"_qs);
        row("Option4_0", "OptionButton", {16, 16, 390, 16},
            u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"_qs);
        // This text is not fixed in the dialog; it comes from m_clock.
        row("Label10", "QLabel", {149, 84, 89, 19}, u"2024/05/01"_qs);
        row("Command7", "QPushButton", {242, 83, 78, 21}, u"日付選択..."_qs);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, at);
        QFETCH(QString, text);
        QWidget* w = control(name);
        // inherits() accepts the named class and classes derived from it. When it fails, the
        // message gives the real class of the widget.
        QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());
        QCOMPARE(w->geometry(), at);
        QCOMPARE(caption(w), text);
    }

    // Which controls sit in which frame: positions are relative to the frame.
    void containers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::newRow("label colour in ticket frame") << "Command5_0"
                                                      << "Frame3";
        QTest::newRow("per-mode frame in panel frame") << "Frame6_2"
                                                       << "Frame4";
        QTest::newRow("OFF user picture in its frame") << "Option3_6"
                                                       << "Frame6_0";
        // Check1 must lie outside Frame3. It switches that frame on and off, and inside it would
        // be disabled together with the frame and could not be turned on again.
        QTest::newRow("Check1 above the ticket frame") << "Check1"
                                                       << "Frame1_1";
        QTest::newRow("preview cell in colour frame") << "M_Degit1"
                                                      << "Frame5_0";
        // The play modes of the two sound sub-pages have frames of their own, and firstStates()
        // finds one button chosen in both of them at the same time.
        QTest::newRow("stepping play mode") << "Option6_0"
                                            << "Frame8";
        QTest::newRow("announcement play mode") << "Option7_1"
                                                << "Frame9";
        QTest::newRow("column list in stepping page") << "Combo1"
                                                      << "Frame2_1";
        QTest::newRow("plug-in text") << "txtSeiriPlgDir"
                                      << "Frame10";
        QTest::newRow("fixed date") << "Label10"
                                    << "Frame7";
    }
    void containers()
    {
        QFETCH(QString, name);
        QFETCH(QString, container);
        // Compares the direct parent alone, so a control that sits in a frame nested inside the
        // expected one fails.
        QCOMPARE(control(name)->parentWidget()->objectName(), container);
    }

    // The choices a new dialog holds before settings are loaded into it. Other tests build on
    // them, for example on the two cell colours that setPropAppliesTheBoard() leaves alone.
    void firstStates()
    {
        OptionPagePanel& panel = dlg().pagePanel();
        OptionPageDigits& digits = dlg().pageDigits();
        OptionPageSound& sound = dlg().pageSound();
        OptionPagePreview& preview = dlg().pagePreview();
        QVERIFY(!panel.Check1->isChecked());
        QVERIFY(!panel.Frame3->isEnabled());
        // Four Option3 buttons are on at once, so they form four separate groups. Buttons 0 and 1
        // choose between automatic and per-mode panels, and each mode has a group of its own, in
        // which 6, 2 and 5 pick the user picture for OFF, ON1 and ON2.
        for (int k : {0, 7, 3, 4})
            QVERIFY2(panel.Option3[k]->isChecked(), qPrintable(QString::number(k)));
        // The frames must be both hidden and disabled while button 0 is chosen; checking one of
        // the two would let the other slip.
        for (QGroupBox* f : panel.Frame6)
            QVERIFY(f->isHidden() && !f->isEnabled());
        QCOMPARE(digits.Command8[0]->color(), 0x00808080u);
        QCOMPARE(digits.Command8[1]->color(), 0x00969696u);
        QCOMPARE(digits.Command8[2]->color(), 0x0072D2F8u);
        // The preview cell starts with the colours of the buttons: Command8[0] gives the
        // background and Command8[2] the lit segments.
        QCOMPARE(digits.M_Degit1->BackColor(), 0x00808080u);
        QCOMPARE(digits.M_Degit1->DegitForeColor(), 0x0072D2F8u);
        QCOMPARE(digits.M_Degit1->DegitSize(), 0);
        QCOMPARE(digits.M_Degit1->Value(), DigitValue(u"123"_qs));
        for (int k = 0; k < 5; ++k) {
            QVERIFY(!digits.Check3[k]->isChecked());
            QVERIFY(!digits.Combo4[k]->isEnabled());
            QCOMPARE(digits.Combo4[k]->currentIndex(), 0);
        }
        // Check3[4], counting from zero, depends on Check3[0] and is off limits until that one is
        // checked.
        QVERIFY(!digits.Check3[4]->isEnabled());
        QCOMPARE(dlg().pageStopName().Command9[0]->color(), 0x00808080u);
        QCOMPARE(dlg().pageStopName().Command9[1]->color(), 0x0000FFFFu);
        QCOMPARE(dlg().pageStopName().Combo3->count(), 5);
        QCOMPARE(dlg().pageStopName().Combo3->itemText(4), QStringLiteral("英数字はゴシック、それ以外は明朝"));
        // The same -1 reaches the board through setChimeiFontMode() when SetProp() runs with this
        // choice untouched.
        QCOMPARE(dlg().stripFontMode(), int16_t(-1));
        QVERIFY(sound.Option6[1]->isChecked() && !sound.Option6[0]->isChecked());
        // Both being checked shows that Option2[0] and Option2[2] belong to different groups.
        QVERIFY(sound.Option2[0]->isChecked() && sound.Option2[2]->isChecked());
        QVERIFY(sound.Option7[0]->isChecked());
        QVERIFY(sound.Option5[1]->isChecked());
        // The front sub-page has the number of the checked Option5 button, here 1, so Frame2[0] is
        // the hidden one.
        QCOMPARE(sound.frontSubPage(), 1);
        QVERIFY(sound.Frame2[0]->isHidden());
        QCOMPARE(sound.Combo1->count(), 150);
        QCOMPARE(sound.Combo1->currentIndex(), 0);
        QVERIFY(preview.Option4[0]->isChecked());
        QVERIFY(preview.Frame10->isHidden() && !preview.Frame10->isEnabled());
        QVERIFY(preview.Frame7->isHidden() && !preview.Frame7->isEnabled());
        QCOMPARE(dlg().fixedTicketDate(), QStringLiteral("2024/05/01"));
        QCOMPARE(dlg().ticketDateChoice(), 0);
    }

    // The lists of numbers answer a search by text and a typed number as lists of items do.
    void numberListsFind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("first cell") << "Combo4_0"
                                    << "1" << 0;
        QTest::newRow("last cell") << "Combo4_3"
                                   << "120" << 119;
        QTest::newRow("no cell 121") << "Combo4_2"
                                     << "121" << -1;
        QTest::newRow("no cell 0") << "Combo4_1"
                                   << "0" << -1;
        QTest::newRow("last fare column") << "Combo4_4"
                                          << "150" << 149;
        QTest::newRow("stepping column 42") << "Combo1"
                                            << "42" << 41;
    }
    // Checks the list twice: by a search in code and by digits typed by the user. The typed digits
    // have to be taken together, since "42" must end on item 42 and not stop at 4.
    void numberListsFind()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, index);
        auto* list = qobject_cast<QComboBox*>(control(name));
        QVERIFY(list);
        QCOMPARE(list->findText(text), index);
        // There is no item to reach, so the typing part is left out for these rows.
        if (index < 0)
            return;
        // The Combo4 lists start disabled, and a disabled widget does not react to keys.
        list->setEnabled(true);
        // Starts on an item other than the wanted one, so that typing has to move the selection.
        // For index 119 of 120 the start is 0; for index 0 it is the last item, 119.
        list->setCurrentIndex(index == list->count() - 1 ? 0 : list->count() - 1);
        QTest::keyClicks(list, text);
        QCOMPARE(list->currentIndex(), index);
        QCOMPARE(list->currentText(), text);
    }

    // The lists must be full as soon as the dialog is built, without being shown, because settings
    // may select an item by index before that. Four lists hold the cells 1 to 120, and the fifth
    // holds the columns 1 to 150.
    void loadFillsLists()
    {
        OptionPageDigits& digits = dlg().pageDigits();
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(digits.Combo4[k]->count(), 120);
            QCOMPARE(digits.Combo4[k]->itemText(119), QStringLiteral("120"));
        }
        QCOMPARE(digits.Combo4[4]->count(), 150);
        QCOMPARE(digits.Combo4[4]->itemText(0), QStringLiteral("1"));
        QComboBox* styles = dlg().pagePanel().Combo2;
        // The index in this list is the style number that SetProp() passes to SeirikenNumSet(), so
        // the order of the items must not change.
        QCOMPARE(styles->count(), 12);
        QCOMPARE(styles->currentIndex(), 0);
        QCOMPARE(styles->itemText(0), QStringLiteral("1,2,3... 120 （既定の表示）"));
        QCOMPARE(styles->itemText(1), QStringLiteral("0,1,2... 119"));
        QCOMPARE(styles->itemText(2), QStringLiteral("「なし」、1,2... 119"));
        QCOMPARE(styles->itemText(7), QStringLiteral("「券なし」、2,3... 120"));
        QCOMPARE(styles->itemText(11), QStringLiteral("(無地)、2,3... 120"));
    }

    // A click on a page button brings that page forward and hides the one before. A disabled
    // button ignores click(), so the second click has to leave page 4 in front. The sound page
    // repeats the scheme with two sub-pages of its own.
    void pageSwitching()
    {
        dlg().Option1[4]->click();
        QCOMPARE(dlg().frontPage(), 4);
        QVERIFY(!dlg().Frame1[4]->isHidden());
        QVERIFY(dlg().Frame1[0]->isHidden());
        dlg().Option1[3]->click(); // disabled for good
        QCOMPARE(dlg().frontPage(), 4);
        OptionPageSound& sound = dlg().pageSound();
        sound.Option5[0]->click();
        QCOMPARE(sound.frontSubPage(), 0);
        QVERIFY(!sound.Frame2[0]->isHidden() && sound.Frame2[1]->isHidden());
        sound.Option5[1]->click();
        QCOMPARE(sound.frontSubPage(), 1);
    }

    // Uses both click() and setChecked(), because setChecked() does not emit clicked(). A frame
    // that followed clicked() alone would keep a wrong state after settings are loaded.
    void ticketFrameFollowsCheck1()
    {
        OptionPagePanel& panel = dlg().pagePanel();
        panel.Check1->click();
        QVERIFY(panel.Frame3->isEnabled());
        panel.Check1->setChecked(false); // as the settings load does
        QVERIFY(!panel.Frame3->isEnabled());
        panel.Check1->setChecked(true);
        QVERIFY(panel.Frame3->isEnabled());
    }

    // Switching from per-mode panels to automatic ones and back may hide the frames but must not
    // lose the choice or the path entered in them.
    void perModeFramesKeepContents()
    {
        OptionPagePanel& panel = dlg().pagePanel();
        panel.Option3[1]->click();
        for (QGroupBox* f : panel.Frame6)
            QVERIFY(!f->isHidden() && f->isEnabled());
        panel.Option3[2]->click();
        panel.txtSelectPanel[1]->setText(u"/x/on1.bmp"_qs);
        panel.Option3[0]->click();
        for (QGroupBox* f : panel.Frame6)
            QVERIFY(f->isHidden() && !f->isEnabled());
        QVERIFY(panel.Option3[2]->isChecked());
        QCOMPARE(panel.txtSelectPanel[1]->text(), u"/x/on1.bmp"_qs);
        QVERIFY(!dlg().usesUserPanel(1)); // the automatic choice wins
        // Going back to per-mode panels is enough to make the kept choice count again. Mode 0, for
        // which no user picture was chosen, stays as it was.
        panel.Option3[1]->click();
        QVERIFY(dlg().usesUserPanel(1));
        QVERIFY(!dlg().usesUserPanel(0));
    }

    // Names the lists that a check box enables. Box k enables list k, except that box 3 also
    // enables list 4, since its text has two gaps to fill: a column and a cell. The last column
    // says whether Check3[4] becomes available, which is the case for box 0 alone.
    void infoDigitLists_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QList<int>>("lists");
        QTest::addColumn<bool>("countFromZero");
        QTest::newRow("stop position") << 0 << QList<int>{0} << true;
        QTest::newRow("ticket number") << 1 << QList<int>{1} << false;
        QTest::newRow("route number") << 2 << QList<int>{2} << false;
        QTest::newRow("data column") << 3 << QList<int>{3, 4} << false;
    }
    void infoDigitLists()
    {
        QFETCH(int, check);
        QFETCH(QList<int>, lists);
        QFETCH(bool, countFromZero);
        OptionPageDigits& digits = dlg().pageDigits();
        // The first click turns the box on and its lists with it; the second one below must
        // disable them all again.
        digits.Check3[check]->click();
        for (int k = 0; k < 5; ++k)
            QCOMPARE(digits.Combo4[k]->isEnabled(), lists.contains(k));
        QCOMPARE(digits.Check3[4]->isEnabled(), countFromZero);
        digits.Check3[check]->click();
        for (int k = 0; k < 5; ++k)
            QVERIFY(!digits.Combo4[k]->isEnabled());
        QVERIFY(!digits.Check3[4]->isEnabled());
    }

    // Disabling Check3[4] must not clear it, so a user who turns the stop position off and on
    // again finds the setting as it was left.
    void countFromZeroKeepsItsState()
    {
        OptionPageDigits& digits = dlg().pageDigits();
        digits.Check3[0]->click();
        digits.Check3[4]->click();
        digits.Check3[0]->click();
        QVERIFY(!digits.Check3[4]->isEnabled());
        QVERIFY(digits.Check3[4]->isChecked());
        // An index can be set from code although the list is disabled at this point. Index 9 is
        // item "10", and infoDigitCell() returns that cell number, 10, and not the index.
        digits.Combo4[0]->setCurrentIndex(9);
        digits.Check3[0]->click();
        QVERIFY(dlg().infoDigitOn(0));
        QVERIFY(dlg().infoCountsFromZero());
        QCOMPARE(dlg().infoDigitCell(0), 10);
    }

    // Turns the box on by a click and off from code, so the two frames must follow the state of
    // the box and not just clicks on it.
    void previewFramesFollowTheCheck()
    {
        OptionPagePreview& preview = dlg().pagePreview();
        preview.chkUseSeiriPrev->click();
        QVERIFY(!preview.Frame10->isHidden() && preview.Frame10->isEnabled());
        QVERIFY(!preview.Frame7->isHidden() && preview.Frame7->isEnabled());
        preview.chkUseSeiriPrev->setChecked(false);
        QVERIFY(preview.Frame10->isHidden() && !preview.Frame10->isEnabled());
        QVERIFY(preview.Frame7->isHidden());
    }

    // A chooser that returns an empty string counts as cancelled and leaves the old folder in
    // place. A second answer then replaces it, and the neighbouring field Text2[0] has to stay
    // empty.
    void folderChooser()
    {
        QLineEdit* text = dlg().pageData().Text2[1];
        text->setText(u"/old"_qs);
        m_lib->queueFolder(QString());
        dlg().pageData().Command3[1]->click();
        QCOMPARE(text->text(), u"/old"_qs);
        m_lib->queueFolder(u"/新しい/フォルダー"_qs);
        dlg().pageData().Command3[1]->click();
        QCOMPARE(text->text(), u"/新しい/フォルダー"_qs);
        QCOMPARE(dlg().announcementFolder(), u"/新しい/フォルダー"_qs);
        QVERIFY(dlg().pageData().Text2[0]->text().isEmpty());
        QCOMPARE(m_lib->callNames(), (QStringList{u"Rb3FolderDlg"_qs, u"Rb3FolderDlg"_qs}));
        QCOMPARE(m_lib->calls().at(0).args, QVariantList{QStringLiteral("フォルダーを選択してください")});
        // The owner has to be the dialog itself, not the page on which the button sits.
        QCOMPARE(m_lib->calls().at(0).owner, static_cast<QWidget*>(&dlg()));
    }

    // Sound index 2 is left out here and in the loop of fileChoosers(); the two lists of indices
    // belong together. The picture rows use 0 to 2, one per backlight mode.
    void fileChoosers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("picture");
        for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
            QTest::newRow(qPrintable(QStringLiteral("sound %1").arg(k))) << k << false;
        for (int k = 0; k < 3; ++k)
            QTest::newRow(qPrintable(QStringLiteral("panel picture %1").arg(k))) << k << true;
    }
    // One test body serves both kinds of chooser. They differ in the button, the field, the title
    // and the file filter.
    void fileChoosers()
    {
        QFETCH(int, index);
        QFETCH(bool, picture);
        QPushButton* button = picture ? dlg().pagePanel().Command6[index] : dlg().pageSound().cmdSelectSound[index];
        QLineEdit* text = picture ? dlg().pagePanel().txtSelectPanel[index] : dlg().pageSound().txtSelectSound[index];
        dlg().pagePanel().Option3[1]->click(); // the picture choosers lie in the per-mode frames
        text->setText(u"keep.wav"_qs);
        // Answers are used in the order they are queued: the first click is cancelled and must
        // keep "keep.wav", the second takes the new file.
        m_lib->queueFile(QString());
        m_lib->queueFile(u"/s/選んだ.mid"_qs);
        button->click();
        QCOMPARE(text->text(), u"keep.wav"_qs);
        button->click();
        QCOMPARE(text->text(), u"/s/選んだ.mid"_qs);
        // Button k serves text k only.
        if (!picture)
            for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
                if (k != index)
                    QVERIFY(dlg().soundFile(k).isEmpty());
        QCOMPARE(m_lib->callNames(), (QStringList{u"Rb3FileDlg"_qs, u"Rb3FileDlg"_qs}));
        // Looks at the second call. Its arguments are, in order, a number, the filter, a text that
        // must be empty, and the title.
        const QVariantList& call = m_lib->calls().at(1).args;
        QCOMPARE(m_lib->calls().at(1).owner, static_cast<QWidget*>(&dlg()));
        QCOMPARE(call.at(0).toInt(), 0);
        QVERIFY(call.at(2).toString().isEmpty());
        const QString title = call.at(3).toString(), filter = call.at(1).toString();
        // The filter is a list of label and pattern pairs, each string ended by a NUL, with one
        // more NUL to close the list. The NULs are added as characters because a plain C string
        // literal would be cut at the first one.
        const QChar nul(0);
        if (picture) {
            QCOMPARE(title, QStringLiteral("パネル画像の選択"));
            QCOMPARE(filter, QStringLiteral("ビットマップ(*.bmp)") + nul + "*.bmp" + nul + "GIF画像(*.gif)" + nul +
                                 "*.gif" + nul + "JPEG画像(*.jpg)" + nul + "*.jpg" + nul + nul);
        } else {
            QCOMPARE(title, QStringLiteral("サウンドの選択"));
            QCOMPARE(filter, QStringLiteral("Waveサウンド(*.wav)") + nul + "*.wav" + nul + "MP3サウンド(*.mp3)" + nul +
                                 "*.mp3" + nul + "MIDIシーケンス(*.mid)" + nul + "*.mid" + nul + nul);
        }
    }

    // Covers buttons from the three pages that offer colours, to show that they behave alike and
    // share one table of custom colours.
    void colourChoosers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("label colour OFF") << "Command5_0";
        QTest::newRow("label colour ON2") << "Command5_2";
        QTest::newRow("cell background") << "Command8_0";
        QTest::newRow("cell lit segments") << "Command8_2";
        QTest::newRow("strip background") << "Command9_0";
        QTest::newRow("strip text") << "Command9_1";
    }
    void colourChoosers()
    {
        QFETCH(QString, button);
        auto* b = qobject_cast<ColorButton*>(control(button));
        QVERIFY(b);
        // Without this, Frame3 is disabled and the Command5 buttons in it ignore click(). The
        // other buttons do not need it.
        dlg().pagePanel().Check1->click(); // the label colours lie in the ticket-number frame
        b->setColor(0x00010203);
        CustomColors table{};
        table[16] = 0x00123456; // the chooser may change the custom colours, the 17th too
        // A result of 0 means cancelled and 1 means chosen. The chosen answer carries the new
        // colour and a changed table of custom colours.
        m_lib->queueColor(0);
        m_lib->queueColor(1, 0x00ABCDEF, table);
        b->click();
        QCOMPARE(b->color(), 0x00010203u);
        b->click();
        QCOMPARE(b->color(), 0x00ABCDEFu);
        QCOMPARE(m_lib->callNames(), (QStringList{u"Rb3ChooseColor"_qs, u"Rb3ChooseColor"_qs}));
        // Both calls must start from 0x00010203: the first because the button was set to it, the
        // second because the cancelled chooser left it alone.
        for (const auto& call : m_lib->calls())
            QCOMPARE(call.args.at(0).toUInt(), 0x00010203u);
        QCOMPARE(dlg().CustColors()[16], 0x00123456u);
        // The table the chooser got is the one it changed last time.
        b->click();
        QCOMPARE(m_lib->calls().at(2).args.at(1).toList().at(16).toUInt(), 0x00123456u);
    }

    // The cancelled chooser leaves Command8[0] at its first colour, 0x00808080. The click still
    // copies all three button colours to the cell, so 0x00111111 and 0x00222222, set from code
    // before, appear there.
    void previewCellFollowsEvenACancelledChooser()
    {
        OptionPageDigits& digits = dlg().pageDigits();
        // Colours set without the chooser reach the preview once any cell chooser has run.
        digits.Command8[1]->setColor(0x00111111);
        digits.Command8[2]->setColor(0x00222222);
        m_lib->queueColor(0);
        digits.Command8[0]->click();
        QCOMPARE(digits.M_Degit1->BackColor(), 0x00808080u);
        QCOMPARE(digits.M_Degit1->BaseForeColor(), 0x00111111u);
        QCOMPARE(digits.M_Degit1->DegitForeColor(), 0x00222222u);
    }

    // Only an existing folder may be opened. Empty text, a missing path and a file are turned
    // down, the file because opening it could start a program.
    void explorerTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty text") << "empty" << false;
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("a file, maybe a program") << "file" << false;
        QTest::newRow("existing folder") << "folder" << true;
    }
    void explorerTarget()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QTemporaryDir tmp;
        QFile file(tmp.filePath(u"run.sh"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Turns the kind into a path inside the temporary folder. A kind that is not one of the
        // three named here falls through to the folder itself, so a new row needs a branch of its
        // own.
        const QString text = kind == u"empty"_qs     ? QString()
                             : kind == u"missing"_qs ? tmp.filePath(u"nowhere"_qs)
                             : kind == u"file"_qs    ? file.fileName()
                                                     : tmp.path();
        std::vector<QUrl> opened;
        // Records the address instead of opening it, so no file manager starts during the test.
        dlg().setFolderOpener([&](const QUrl& u) { opened.push_back(u); });
        dlg().pageData().Text2[0]->setText(text);
        dlg().pageData().Command10[0]->click();
        QCOMPARE(opened.size(), size_t(opens ? 1 : 0));
        if (opens)
            QCOMPARE(opened[0], QUrl::fromLocalFile(tmp.path()));
        // The decision is also available as a function without a dialog, which returns an empty
        // result for a refused text. Button and function must agree.
        QCOMPARE(frmOption::explorerTarget(text).isEmpty(), !opens);
    }

    // The first chooser is cancelled with 0 although it carries a date, so the date must be
    // ignored. The second returns 1, and 2 January 2030 becomes "2030/01/02".
    void fixedDateChooser()
    {
        OptionPagePreview& preview = dlg().pagePreview();
        preview.chkUseSeiriPrev->click();
        m_lib->queueDate(0, QDate(2030, 1, 2));
        preview.Command7->click();
        QCOMPARE(dlg().fixedTicketDate(), u"2024/05/01"_qs);
        m_lib->queueDate(1, QDate(2030, 1, 2));
        preview.Command7->click();
        QCOMPARE(dlg().fixedTicketDate(), u"2030/01/02"_qs);
        // The dialog is given a zeroed record.
        QCOMPARE(m_lib->calls().at(1).args.at(0).toInt(), 0);
        QCOMPARE(m_lib->calls().at(1).owner, static_cast<QWidget*>(&dlg()));
    }

    // Fills the path, the list of abilities and the remarks by hand, then expects one click to
    // empty all three, so that nothing about a forgotten plug-in stays on the page.
    void forgetThePlugin()
    {
        OptionPagePreview& preview = dlg().pagePreview();
        preview.chkUseSeiriPrev->click();
        preview.txtSeiriPlgDir->setText(u"/p/a.4SP"_qs);
        preview.List1->addItem(u"日付の印字 ---> 可能"_qs);
        preview.txtPlginComment->setPlainText(u"remarks"_qs);
        preview.Command11->click();
        QVERIFY(dlg().pluginFile().isEmpty());
        QCOMPARE(preview.List1->count(), 0);
        QVERIFY(preview.txtPlginComment->toPlainText().isEmpty());
    }

    // Each row pairs a mode with the colour of the Command5 button of the same number. Label
    // visibility is varied as well, and the colour is expected even when the labels are hidden.
    void setPropAppliesTheBoard_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("labelsOn");
        QTest::addColumn<uint32_t>("labelColor");
        QTest::newRow("OFF, labels hidden") << 0 << false << 0x00FFFFFFu;
        QTest::newRow("ON1, labels shown") << 1 << true << 0x00C0FFC0u;
        QTest::newRow("ON2, labels shown") << 2 << true << 0x0080C0FFu;
    }
    // Gives the dialog known choices, applies them once and compares the whole recorded result:
    // the order of the calls, the values of all cells and the closing backlight click.
    void setPropAppliesTheBoard()
    {
        QFETCH(int, mode);
        QFETCH(bool, labelsOn);
        QFETCH(uint32_t, labelColor);
        OptionPagePanel& panel = dlg().pagePanel();
        panel.Check1->setChecked(labelsOn);
        panel.Command5[0]->setColor(0x00FFFFFF);
        panel.Command5[1]->setColor(0x00C0FFC0);
        panel.Command5[2]->setColor(0x0080C0FF);
        // Style 5 together with the checked Check2 has to arrive as the single pair (5, 1).
        panel.Combo2->setCurrentIndex(5);
        panel.Check2->setChecked(true);
        dlg().pageDigits().Command8[0]->setColor(0x00010101);
        dlg().pageStopName().Check4->setChecked(true);
        m_board.selected = mode;

        dlg().SetProp();

        // The order is part of the check. The 120 calls for the cells appear as one name each, so
        // the list has ten entries, and the backlight click comes last, when labels, digits and
        // stop name already carry the new options.
        QCOMPARE(m_board.calls,
                 (QStringList{u"visible"_qs, u"SeirikenNumSet"_qs, u"labelColor"_qs, u"digits"_qs, u"timeDigit"_qs,
                              u"chimeiBack"_qs, u"chimeiFore"_qs, u"fontMode"_qs, u"bold"_qs, u"Option4_Click"_qs}));
        for (int i = 1; i <= 120; ++i) {
            QCOMPARE(m_board.visible[i], labelsOn);
            QCOMPARE(m_board.labelColor[i], labelColor);
            // The first colour was set above; the other two are the starting colours of
            // Command8[1] and Command8[2]. The time digits below get the same three.
            QCOMPARE(m_board.digits[i], (std::array<uint32_t, 3>{0x00010101, 0x00969696, 0x0072D2F8}));
        }
        for (int i = 0; i < 2; ++i)
            QCOMPARE(m_board.timeDigit[i], (std::array<uint32_t, 3>{0x00010101, 0x00969696, 0x0072D2F8}));
        QCOMPARE(m_board.numbered, (std::vector<std::pair<int16_t, int16_t>>{{5, 1}}));
        QCOMPARE(m_board.chimeiBack, 0x00808080u);
        QCOMPARE(m_board.chimeiFore, 0x0000FFFFu);
        QCOMPARE(m_board.fontMode, int16_t(-1));
        QCOMPARE(m_board.bold, std::optional<bool>(true));
        // The mode clicked is the one the board reports as selected, so the current backlight
        // state is applied again and not switched.
        QCOMPARE(m_board.clicks, std::vector<int>{mode});
    }

    // OK is the one way out: Escape, close() and Enter in a text box must leave the dialog open
    // and the board without a single call. OK then applies the options, here for mode 0, and hides
    // the dialog.
    void okAppliesAndHides()
    {
        dlg().show();
        QVERIFY(dlg().isVisible());
        QTest::keyClick(&dlg(), Qt::Key_Escape);
        QVERIFY(dlg().isVisible());
        // close() returns false when the widget refuses the close event.
        QVERIFY(!dlg().close());
        QVERIFY(dlg().isVisible());
        // Enter in a text box presses no button: only "OK" closes.
        dlg().pageData().Text2[0]->setFocus();
        QTest::keyClick(dlg().pageData().Text2[0], Qt::Key_Return);
        QVERIFY(dlg().isVisible());
        QVERIFY(m_board.calls.isEmpty());
        dlg().Command4->click();
        QVERIFY(dlg().isHidden());
        QCOMPARE(m_board.clicks, std::vector<int>{0});
    }

    // Runs the dialog as a modal one, where exec() returns after OK. The board is set to mode 2 to
    // show that this way of closing applies the options as well.
    void modalShowingEndsWithOk()
    {
        m_board.selected = 2;
        // exec() blocks, so the click has to be arranged beforehand. The zero timer fires once the
        // event loop inside exec() runs, when the dialog is already visible.
        QTimer::singleShot(0, &dlg(), [this] {
            QVERIFY(dlg().isVisible());
            dlg().Command4->click();
        });
        dlg().exec();
        QVERIFY(dlg().isHidden());
        QCOMPARE(m_board.clicks, std::vector<int>{2});
    }

    // Each row gives the page and field, a text with characters that code page 932 lacks or would
    // change, and the part of the message that must name the field and those characters.
    void okRefusesTextsTheSettingsFileCannotKeep_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // The Japanese part of this path is fine; the message must name "é" alone.
        QTest::newRow("a sound with é in a Japanese folder") << 4 << "txtSelectSound(1)"
                                                             << "/home/driver/停留所の音/clé.wav"
                                                             << "「リセット時のサウンド」の「é」";
        // Two characters are refused in one path and are named together. The emoji lies outside
        // the basic plane and takes two UTF-16 units, so it has to be reported as one whole
        // character and not as two halves.
        QTest::newRow("an announcement chime, Hangul and an emoji")
            << 4 << "txtSelectSound(5)"
            << "/snd/한\U0001F68C.wav"
            << "「放送前のサウンド 「2」の場合」の「한\U0001F68C」";
        QTest::newRow("the fare folder") << 0 << "Text2(0)"
                                         << "/données/運賃"
                                         << "「運賃データ(*.hy3)のあるフォルダー」の「é」";
        QTest::newRow("a panel picture") << 1 << "txtSelectPanel(2)"
                                         << "/img/ç.bmp"
                                         << "「ON2の画像」の「ç」";
        QTest::newRow("the ticket plug-in") << 5 << "txtSeiriPlgDir"
                                            << "/plug/ñ.4SP"
                                            << "「整理券プラグイン」の「ñ」";
        // Characters CP932 would give back as others: 〜 as ～, − as －.
        QTest::newRow("a wave dash in the fare folder") << 0 << "Text2(0)"
                                                        << "/data/東京〜大阪"
                                                        << "「運賃データ(*.hy3)のあるフォルダー」の「〜」";
        QTest::newRow("a minus sign in a sound") << 4 << "txtSelectSound(1)"
                                                 << "/snd/3−1.wav"
                                                 << "「リセット時のサウンド」の「−」";
    }

    // Checks that one field that cannot be stored stops OK before anything reaches the board, and
    // that the user is led to that field.
    void okRefusesTextsTheSettingsFileCannotKeep()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QLineEdit* edit = nullptr;
        // Turns the field name of the row into its widget. A name not listed ends in the last
        // branch, the plug-in path, so a row for another field needs its own branch here.
        if (field == "txtSelectSound(1)")
            edit = dlg().pageSound().txtSelectSound[1];
        else if (field == "txtSelectSound(5)")
            edit = dlg().pageSound().txtSelectSound[5];
        else if (field == "Text2(0)")
            edit = dlg().pageData().Text2[0];
        else if (field == "txtSelectPanel(2)")
            edit = dlg().pagePanel().txtSelectPanel[2];
        else
            edit = dlg().pagePreview().txtSeiriPlgDir;
        // Texts the code page holds, ～ and ① included, pass.
        dlg().pageSound().txtSelectSound[0]->setText(QStringLiteral("C:\\音\\～①ｱ.wav"));
        edit->setText(text);
        dlg().show();
        dlg().Command4->click();

        // The dialog stays open on the field's page with the field selected, the board untouched.
        QVERIFY(dlg().isVisible());
        // The page must change by itself: the dialog starts on page 0, while most rows use a field
        // on another page. The page button has to follow too.
        QCOMPARE(dlg().frontPage(), page);
        QVERIFY(dlg().Option1[size_t(page)]->isChecked());
        QCOMPARE(edit->selectedText(), text);
        QVERIFY(m_board.clicks.empty());
        // One box for the refused text; the same count after the second OK shows that the mended
        // text raises none.
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY2(m_boxes->shown().at(0).text.contains(named), qPrintable(m_boxes->shown().at(0).text));
        QCOMPARE(m_boxes->shown().at(0).style, int(MsgBox::Exclamation));
        // The text is kept as typed, so the user can mend it; once mended, "OK" goes through.
        QCOMPARE(edit->text(), text);
        edit->setText(QStringLiteral("/snd/key.wav"));
        dlg().Command4->click();
        QVERIFY(dlg().isHidden());
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    // Checks the number form of the choices: a chosen option button is -1 and another 0, while a
    // check box is 1 or 0. Mixing up the two conventions would give wrong values.
    void optionValues()
    {
        OptionPageSound& sound = dlg().pageSound();
        QCOMPARE(OptionValue::option(sound.Option6[1]), int16_t(-1));
        QCOMPARE(OptionValue::option(sound.Option6[0]), int16_t(0));
        OptionValue::setOption(sound.Option6[1], 0);
        // Writing 0 to the chosen button leaves the group with nothing chosen. Neither button may
        // jump in for the other.
        QVERIFY(!sound.Option6[0]->isChecked() && !sound.Option6[1]->isChecked());
        OptionValue::setOption(sound.Option6[0], -1);
        QVERIFY(sound.Option6[0]->isChecked());
        QVERIFY(dlg().stepSoundWaits());
        QCOMPARE(OptionValue::check(dlg().pagePanel().Check2), int16_t(0));
        OptionValue::setCheck(dlg().pagePanel().Check2, 1);
        QCOMPARE(dlg().labelZeroPad(), int16_t(1));
    }

    // Groups the codes by the text they share. The texts start with an ideographic space, which
    // separates them from the number that errorMessage() puts in front.
    void backlightErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QString internal =
            u"\u3000内部的なエラーです。くるみ舎へ報告してください。エラー場所：frmCtl.Option4_Click()"_qs;
        const QString notFound = u"\u3000画像ファイルが見つからないか、指定している場所が不正です。"_qs;
        const QString device = u"\u3000デバイスエラーもしくは準備が出来ていません。"_qs;
        QTest::newRow("7 out of memory") << 7 << internal;
        QTest::newRow("28 out of stack") << 28 << internal;
        QTest::newRow("51 internal") << 51 << internal;
        QTest::newRow("53 file not found") << 53 << notFound;
        QTest::newRow("75 access") << 75 << notFound;
        QTest::newRow("76 path not found") << 76 << notFound;
        QTest::newRow("57 device io") << 57 << device;
        QTest::newRow("68 device unavailable") << 68 << device;
        QTest::newRow("481 not a picture") << 481 << u"\u3000指定した画像の内容が不正です。この部分では扱えません。"_qs;
        // A code without a text of its own gives an empty string, so the full message simply ends
        // with the number 5.
        QTest::newRow("5 other code, nothing more") << 5 << QString();
    }
    void backlightErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(Backlight::errorText(code), text);
        QCOMPARE(Backlight::errorMessage(code),
                 u"エラーです。\r\n\r\nエラーコード："_qs + QString::number(code) + text);
    }

    // Three outcomes are possible. Keep means there is nothing to load and no error, Picture means
    // the file was read, and Failed comes with code 481 for unusable contents or 75 for something
    // that is not an ordinary file.
    void userPictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("empty path keeps") << "" << int(Backlight::Loaded::Keep) << 0;
        QTest::newRow("missing file keeps") << "missing.bmp" << int(Backlight::Loaded::Keep) << 0;
        QTest::newRow("a folder keeps") << "dir" << int(Backlight::Loaded::Keep) << 0;
        QTest::newRow("bmp") << "p.bmp" << int(Backlight::Loaded::Picture) << 0;
        QTest::newRow("gif") << "p.gif" << int(Backlight::Loaded::Picture) << 0;
        QTest::newRow("jpeg") << "p.jpg" << int(Backlight::Loaded::Picture) << 0;
        // The file is a valid picture, but PNG is not among the accepted formats, so it ends like
        // broken contents.
        QTest::newRow("png is no such picture") << "p.png" << int(Backlight::Loaded::Failed) << 481;
        QTest::newRow("broken contents") << "broken.bmp" << int(Backlight::Loaded::Failed) << 481;
        QTest::newRow("empty file") << "empty.gif" << int(Backlight::Loaded::Failed) << 481;
        // A FIFO, a device or a link to one can never be a picture: refused (75), never opened.
        for (const QString& kind : {u"fifo"_qs, u"link to a fifo"_qs, u"link to /dev/zero"_qs, u"device node"_qs})
            QTest::newRow(qPrintable(kind)) << u"<"_qs + kind + u">"_qs << int(Backlight::Loaded::Failed) << 75;
    }
    void userPictures()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(int, error);
        QTemporaryDir tmp;
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The files are made for all rows, though a row loads just one of them.
        for (const char* name : {"p.bmp", "p.jpg", "p.png"})
            QVERIFY(picture.save(tmp.filePath(QString::fromLatin1(name))));
        // Qt reads GIF but does not write it: a one-pixel GIF by hand.
        QFile gif(tmp.filePath(u"p.gif"_qs));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(QByteArray::fromHex(
            "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b"));
        gif.close();
        QFile broken(tmp.filePath(u"broken.bmp"_qs));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("BM this is not a bitmap at all");
        broken.close();
        QFile empty(tmp.filePath(u"empty.gif"_qs));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(QDir(tmp.path()).mkdir(u"dir"_qs));
        // Names in angle brackets stand for special files. "<fifo>" has 6 characters, so mid(1, 4)
        // gives "fifo"; the file is then made under the name "hostile", and that path is the one
        // loaded.
        if (file.startsWith(u'<')) {
            const QString kind = file.mid(1, file.size() - 2);
            file = u"hostile"_qs;
            if (!HostileFiles::make(kind, tmp.filePath(file)))
                QSKIP("a device node can be made by root only");
        }
        // An empty name is passed on as an empty path. Joined to the temporary folder it would
        // name the folder itself and repeat the folder row instead.
        const Backlight::Loaded loaded = Backlight::loadUserPicture(file.isEmpty() ? QString() : tmp.filePath(file));
        QCOMPARE(int(loaded.kind), kind);
        QCOMPARE(loaded.error, error);
        // The GIF is the one-pixel picture; the BMP and JPEG come from the 30 by 20 picture above.
        if (kind == Backlight::Loaded::Picture)
            QCOMPARE(loaded.picture.size(), file == u"p.gif"_qs ? QSize(1, 1) : QSize(30, 20));
    }

    // With the automatic choice a new dialog starts with, a mode takes the built-in picture of the
    // same slot and its own label colour. Cells 1 and 120 are checked as the two ends of the
    // range.
    void backlightBuiltInPicturesAndColours()
    {
        OptionPagePanel& panel = dlg().pagePanel();
        const std::array<uint32_t, 3> colors{0x00FFFFFF, 0x00C0FFC0, 0x0080C0FF};
        for (int m = 0; m < 3; ++m)
            panel.Command5[m]->setColor(colors[m]);
        for (int m = 0; m < 3; ++m) {
            Backlight::apply(m, dlg(), m_board);
            QCOMPARE(m_board.shown, m_board.builtIn[m]);
            QCOMPARE(m_board.labelColor[1], colors[m]);
            QCOMPARE(m_board.labelColor[120], colors[m]);
        }
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // The buttons that choose a user picture are not in the order of the modes: OFF uses 6, ON1
    // uses 2 and ON2 uses 5.
    void backlightUserPicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("userButton");
        QTest::newRow("OFF") << 0 << 6;
        QTest::newRow("ON1") << 1 << 2;
        QTest::newRow("ON2") << 2 << 5;
    }
    void backlightUserPicture()
    {
        QFETCH(int, mode);
        QFETCH(int, userButton);
        QTemporaryDir tmp;
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = tmp.filePath(u"user.bmp"_qs);
        QVERIFY(picture.save(path));
        OptionPagePanel& panel = dlg().pagePanel();
        // Two choices are needed: panels per mode in general, and a user picture for this mode. A
        // path alone has no effect on the picture.
        panel.Option3[1]->click();
        panel.Option3[userButton]->click();
        panel.txtSelectPanel[mode]->setText(path);
        Backlight::apply(mode, dlg(), m_board);
        QCOMPARE(m_board.shown.size(), QSize(12, 8));
        // The other modes still show their built-in pictures.
        Backlight::apply((mode + 1) % 3, dlg(), m_board);
        // The neighbouring mode is (mode + 1) % 3, so ON2 wraps around to OFF. It was not given a
        // user picture and must show its built-in one.
        QCOMPARE(m_board.shown, m_board.builtIn[(mode + 1) % 3]);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A path that is empty or leads nowhere passes without a message, while a file that exists but
    // cannot be used is reported with its code and path.
    void backlightMissingOrBrokenPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message"); // empty: none; FILE stands for the file's path
        QTest::newRow("empty path, silent") << "" << QString();
        QTest::newRow("missing file, silent") << "missing.gif" << QString();
        QTest::newRow("broken picture, code 481")
            << "broken.gif"
            << u"エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"
               u"\r\n\r\nファイル：FILE"_qs;
        QTest::newRow("FIFO, code 75")
            << "fifo.gif"
            << u"エラーです。\r\n\r\nエラーコード：75\u3000画像ファイルが見つからないか、指定している場所が不正です。"
               u"\r\n\r\nファイル：FILE"_qs;
    }
    void backlightMissingOrBrokenPicture()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        QFile broken(tmp.filePath(u"broken.gif"_qs));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("GIF89a broken");
        broken.close();
        // Reading a FIFO without a writer would block, so the test could not finish if the file
        // were opened like a picture.
        QVERIFY(HostileFiles::makeFifo(tmp.filePath(u"fifo.gif"_qs)));
        OptionPagePanel& panel = dlg().pagePanel();
        panel.Command5[1]->setColor(0x00C0FFC0);
        panel.Option3[1]->click();
        panel.Option3[2]->click();
        panel.txtSelectPanel[1]->setText(file.isEmpty() ? QString() : tmp.filePath(file));
        // Puts up a picture that does not belong to mode 1. Keeping it is then distinct from
        // falling back to the built-in picture of that mode, which would fail the comparison.
        m_board.shown = m_board.builtIn[0];
        Backlight::apply(1, dlg(), m_board);
        QCOMPARE(m_board.shown, m_board.builtIn[0]); // the picture shown before stays
        // The label colour of the mode is applied even though its picture could not be loaded.
        QCOMPARE(m_board.labelColor[60], 0x00C0FFC0u);
        QCOMPARE(m_boxes->shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            const auto& [text, style, title] = m_boxes->shown().at(0);
            // The expected text holds the word FILE because the temporary folder gets a new name
            // on each run; it is replaced by the real path here.
            QCOMPARE(text, message.replace(u"FILE"_qs, tmp.filePath(file)));
            QCOMPARE(style, int(MsgBox::Critical));
            QCOMPARE(title, u"エラー"_qs);
        }
    }

    // A gap is one ideographic space or a run of several spaces, mixed kinds included. A single
    // ordinary space belongs to the text, so "な し" stays in one piece. The gaps themselves are
    // dropped from the result.
    void captionPieces_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("no gap") << u"OFF："_qs << QStringList{u"OFF："_qs};
        QTest::newRow("one ordinary space is no gap") << u"な し"_qs << QStringList{u"な し"_qs};
        QTest::newRow("ideographic spaces in a page button")
            << u"運賃データと\u3000放送用データ"_qs << QStringList{u"運賃データと"_qs, u"放送用データ"_qs};
        QTest::newRow("two gaps of mixed spaces")
            << u"データの\u3000\u3000\u3000  \u3000\u3000列目の値を、  \u3000コマ目に表示する。"_qs
            << QStringList{u"データの"_qs, u"列目の値を、"_qs, u"コマ目に表示する。"_qs};
        QTest::newRow("ordinary spaces only")
            << u"運賃データの      列目"_qs << QStringList{u"運賃データの"_qs, u"列目"_qs};
    }
    void captionPieces()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, pieces);
        QCOMPARE(CaptionLayout::pieces(caption), pieces);
    }

    // The lists laid over a caption's gaps never hide a piece of it, and the pieces stay inside.
    void captionsClearTheirLists_data()
    {
        // The second column is the number of lists lying over the caption. Check3_3 has two, one
        // for the column and one for the cell.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("covers");
        QTest::newRow("stop position") << "Check3_0" << 1;
        QTest::newRow("ticket number") << "Check3_1" << 1;
        QTest::newRow("route number") << "Check3_2" << 1;
        QTest::newRow("data column") << "Check3_3" << 2;
        QTest::newRow("stepping sound column") << "Label1_2" << 1;
    }
    void captionsClearTheirLists()
    {
        QFETCH(QString, name);
        QFETCH(int, covers);
        auto* w = control(name);
        const QList<QRect> rects = CaptionLayout::coveringSiblings(w);
        QCOMPARE(rects.size(), covers);
        const QString text = caption(w);
        // Labels may wrap onto several lines, while check box captions are laid out without
        // wrapping.
        const bool wrapped = qobject_cast<QLabel*>(w) != nullptr;
        // Check boxes leave room for their indicator; the exact offset does not matter here.
        const QRect area = wrapped ? w->rect() : w->rect().adjusted(17, 0, 0, 0);
        const QFontMetrics fm(w->font());
        const auto laid = CaptionLayout::layout(text, w->font(), area, rects, wrapped);
        // No piece may get lost in the layout, so there must be as many placed pieces as the
        // caption has.
        QCOMPARE(laid.size(), CaptionLayout::pieces(text).size());
        for (qsizetype i = 0; i < laid.size(); ++i) {
            // Rebuilds the space a piece takes from its position and the font's measurements,
            // since the layout returns just text and position.
            const QRect box(laid[i].at, QSize(fm.horizontalAdvance(laid[i].text), fm.height()));
            // The cover is made 2 pixels smaller at top and bottom, so a list 20 high counts as 16
            // and text may touch its border.
            for (const QRect& cover : rects)
                if (i > 0) // the first piece may run under a list; a list's outer edge may touch
                    QVERIFY2(!box.intersects(cover.adjusted(0, 2, 0, -2)), qPrintable(laid[i].text));
            // Allows 2 pixels beyond the right edge. Vertically, a piece must at least begin
            // inside the widget.
            QVERIFY2(box.right() <= w->width() + 2, qPrintable(laid[i].text));
            QVERIFY2(box.top() < w->height(), qPrintable(laid[i].text));
        }
    }

    // Every page as the dialog shows it, kept for the documentation.
    void renderPages_data()
    {
        // Variant 1 opens the parts of a page that are hidden at first: the per-mode frames, the
        // announcement sub-page and the preview frames. The file names differ, so a picture does
        // not take the place of another.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("variant");
        QTest::newRow("fare data") << 0 << "options-0-data" << 0;
        QTest::newRow("panel") << 1 << "options-1-panel" << 0;
        QTest::newRow("panel per mode") << 1 << "options-1-panel-per-mode" << 1;
        QTest::newRow("digits") << 2 << "options-2-digits" << 0;
        QTest::newRow("stop name") << 3 << "options-3-stopname" << 0;
        QTest::newRow("sound stepping") << 4 << "options-4-sound" << 0;
        QTest::newRow("sound announcement") << 4 << "options-4-sound-announce" << 1;
        QTest::newRow("preview off") << 5 << "options-5-preview" << 0;
        QTest::newRow("preview on") << 5 << "options-5-preview-on" << 1;
    }
    // Brings the page forward, sets up the variant and grabs the dialog without showing it. The
    // size check makes sure the picture covers the whole window.
    void renderPages()
    {
        QFETCH(int, page);
        QFETCH(QString, file);
        QFETCH(int, variant);
        // The stop-name page's button stays disabled; that page is brought up by hand here.
        if (dlg().Option1[page]->isEnabled())
            dlg().Option1[page]->setChecked(true);
        else
            dlg().Option1_Click(page);
        QCOMPARE(dlg().frontPage(), page);
        // Sets the extra states on all three pages regardless of the one in front; the picture
        // shows the front page alone.
        if (variant == 1) {
            dlg().pagePanel().Check1->setChecked(true);
            dlg().pagePanel().Option3[1]->click();
            dlg().pageSound().Option5[0]->click();
            dlg().pagePreview().chkUseSeiriPrev->setChecked(true);
        }
        // The panel page has its ticket frame enabled in both variants, so its controls do not
        // appear greyed out in the pictures.
        if (page == 1)
            dlg().pagePanel().Check1->setChecked(true);
        const QImage image = dlg().grab().toImage();
        QCOMPARE(image.size(), QSize(638, 374));
        QVERIFY(DocImages::keep(image, file + u".png"_qs));
    }
};

// OptionsTest declares Q_OBJECT in a .cpp file, so the generated moc code has to be included
// below, after the class is complete.
LUMI_TEST_MAIN_WITH_PICTURES(OptionsTest)
#include "tst_options.moc"

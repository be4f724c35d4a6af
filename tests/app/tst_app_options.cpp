// The options dialog on the real panel and console: start-up defaults, the backlight buttons,
// "設定..." and applying the options with "OK".
#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/OptionButton.h"
#include "gui/Fonts.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPageStopName.h"
#include "settings/frmOption.h"
#include "support/QuietModules.h"
#include "support/ScriptedMsgBox.h"
#include "ui_frmCtl.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A panel after its start-up, with its console and options dialog.
struct Board
{
    // The order of the members matters: they are built top to bottom, so modules exists before the
    // panel that refers to it, and the panel before the console reference. Destruction runs the
    // other way round.
    QuietModules modules;
    Form1 panel{modules};
    frmCtl& console;

    // A reference has to be bound while the members are initialised, so the panel is started here
    // through start() and not in the constructor's body.
    Board() : console(start(panel)) {}
    static frmCtl& start(Form1& p)
    {
        p.startUp();
        return *p.console();
    }
    // Tests may call this repeatedly: the same dialog comes back with the state it was left in.
    frmOption& options() { return modules.options(panel); }
    OptionPagePanel& page() { return options().pagePanel(); }
    QColor labelColor(int i) const { return panel.lblSeiriNum[size_t(i)]->palette().color(QPalette::WindowText); }
};

} // namespace

// Each test builds its own Board, so no option, picture or colour carries over from one test to
// the next.
class AppOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the substitutions are in place before any panel is
    // built.
    void initTestCase() { Fonts::installSubstitutions(); }

    void startUpDefaults()
    {
        Board board;
        frmOption& options = board.options();
        QVERIFY(options.isHidden());
        QVERIFY(board.page().Check1->isChecked());
        QVERIFY(board.page().Frame3->isEnabled());
        QCOMPARE(options.labelColor(0), 0x00FFFFFFu);
        QCOMPARE(options.labelColor(1), 0x00C0FFC0u);
        // The dialog's colours keep red in the lowest byte: 0x0080C0FF is red 0xFF, green 0xC0,
        // blue 0x80, the QColor(255, 192, 128) expected on the labels for ON2.
        QCOMPARE(options.labelColor(2), 0x0080C0FFu);
        QVERIFY(!board.panel.imgRes[0].isNull());
        QCOMPARE(board.panel.picture(), board.panel.imgRes[0]);
        QCOMPARE(board.panel.imgRes[1], board.panel.imgRes[0]);
        QCOMPARE(board.panel.lblSeiriNum[12]->text(), u"１２"_qs);
        // Until the backlight is first applied the labels are white.
        QCOMPARE(board.labelColor(1), QColor(Qt::white));
    }

    // The mode indexes both the console's Option4 buttons and the panel's imgRes pictures.
    void backlightButtons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("color");
        QTest::newRow("OFF white") << 0 << QColor(255, 255, 255);
        QTest::newRow("ON1 pale green") << 1 << QColor(0xC0, 0xFF, 0xC0);
        QTest::newRow("ON2 orange") << 2 << QColor(255, 192, 128);
    }
    void backlightButtons()
    {
        QFETCH(int, mode);
        QFETCH(QColor, color);
        Board board;
        ScriptedMsgBox boxes;
        // Another mode is chosen first so that the second click is a real change: mode 0 goes 1
        // then 0, mode 2 goes 0 then 2. The OFF row needs this most, since the labels are already
        // white after start-up.
        board.console.Option4[size_t((mode + 1) % 3)]->click();
        board.console.Option4[size_t(mode)]->click();
        QVERIFY(board.console.Option4[size_t(mode)]->isChecked());
        QCOMPARE(board.panel.picture(), board.panel.imgRes[size_t(mode)]);
        // The first, a middle and the last label stand for the whole board.
        for (int i : {1, 60, 120})
            QCOMPARE(board.labelColor(i), color);
        QVERIFY(boxes.shown().isEmpty());
    }

    void userPictureAndBrokenPicture()
    {
        Board board;
        ScriptedMsgBox boxes;
        QTemporaryDir tmp;
        QImage user(2000, 100, QImage::Format_RGB32);
        user.fill(Qt::darkBlue);
        const QString good = tmp.filePath(u"on1.bmp"_qs);
        QVERIFY(user.save(good));
        const QString broken = tmp.filePath(u"on2.jpg"_qs);
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes FF D8 open a JPEG, but no image data follows, so the file exists and can be
        // read yet yields no picture.
        file.write("\xFF\xD8 not really a JPEG");
        file.close();

        OptionPagePanel& page = board.page();
        page.Option3[1]->click();
        page.Option3[2]->click(); // ON1 user picture
        page.Option3[5]->click(); // ON2 user picture
        page.txtSelectPanel[1]->setText(good);
        page.txtSelectPanel[2]->setText(broken);

        board.console.Option4[1]->click();
        // The picture keeps its full size and is not scaled to the window.
        QCOMPARE(board.panel.picture().size(), QSize(2000, 100));
        // Drawn from the top-left corner and cut at the window's edge.
        QCOMPARE(board.panel.grab().toImage().pixelColor(1010, 50), QColor(Qt::darkBlue));

        board.console.Option4[2]->click();
        QCOMPARE(board.panel.picture().size(), QSize(2000, 100)); // the picture shown before stays
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(
            boxes.shown().at(0).text,
            u"エラーです。\r\n\r\nエラーコード：481\u3000指定した画像の内容が不正です。この部分では扱えません。"_qs +
                u"\r\n\r\nファイル："_qs + broken);
        QCOMPARE(boxes.shown().at(0).title, u"エラー"_qs);
        // The labels take the ON2 colour even though its picture could not be loaded.
        QCOMPARE(board.labelColor(7), QColor(255, 192, 128));

        // A smaller picture leaves the rest of the window in its grey.
        QImage small(100, 50, QImage::Format_RGB32);
        small.fill(Qt::darkRed);
        // Saved over the same path, so the next click passes only if the file is read again and
        // not taken from an earlier load.
        QVERIFY(small.save(good));
        board.console.Option4[1]->click();
        const QImage shown = board.panel.grab().toImage();
        QCOMPARE(shown.pixelColor(50, 25), QColor(Qt::darkRed));
        QCOMPARE(shown.pixelColor(1005, 150), board.panel.palette().color(QPalette::Window));
    }

    void okAppliesTheOptionsToTheBoard()
    {
        Board board;
        ScriptedMsgBox boxes;
        frmOption& options = board.options();
        // ON2 is in force before the options are applied, so the colour set on Command5[2] below
        // is the one the labels must show.
        board.console.Option4[2]->click();
        board.page().Check1->setChecked(false);
        board.page().Combo2->setCurrentIndex(3);
        board.page().Command5[2]->setColor(0x00123456);
        options.pageDigits().Command8[0]->setColor(0x00010203);
        options.pageStopName().Check4->setChecked(true);

        options.Command4->click();

        QVERIFY(options.isHidden());
        for (int i = 1; i <= 120; ++i)
            QVERIFY(board.panel.lblSeiriNum[size_t(i)]->isHidden());
        // Texts and colours are applied to the labels although they are hidden.
        QCOMPARE(board.panel.lblSeiriNum[1]->text(), u"な し"_qs);
        QCOMPARE(board.panel.lblSeiriNum[2]->text(), u"２"_qs);
        // 0x00123456 has red 0x56 in its lowest byte, then green 0x34 and blue 0x12.
        QCOMPARE(board.labelColor(99), QColor(0x56, 0x34, 0x12));
        // The first and last fare cells and both clock cells must all take the digit colours.
        for (M_Degit* cell :
             {board.panel.Degit[1], board.panel.Degit[120], board.panel.TimeDegit[0], board.panel.TimeDegit[1]}) {
            QCOMPARE(cell->BackColor(), 0x00010203u);
            QCOMPARE(cell->BaseForeColor(), 0x00969696u);
            QCOMPARE(cell->DegitForeColor(), 0x0072D2F8u);
        }
        QCOMPARE(board.panel.ChimeiCtl->BackColor(), 0x00808080u);
        QCOMPARE(board.panel.ChimeiCtl->ForeColor(), 0x0000FFFFu);
        QCOMPARE(board.panel.ChimeiCtl->FontMode(), int16_t(-1));
        QVERIFY(board.panel.ChimeiCtl->FontBold());
        QCOMPARE(board.panel.picture(), board.panel.imgRes[2]);
        QVERIFY(boxes.shown().isEmpty());
    }

    void settingsButtonShowsTheDialogModally()
    {
        Board board;
        frmOption& options = board.options();
        // Each flag starts at the opposite of what is expected, so the checks fail if the timer's
        // function never runs.
        bool shown = false, panelEnabled = true, consoleEnabled = true;
        // Queued before the click because the click returns only once the dialog is closed. The
        // timer fires in the dialog's own event loop, looks at the windows and presses OK, which
        // lets the click return.
        QTimer::singleShot(0, &options, [&] {
            shown = options.isVisible();
            panelEnabled = board.panel.isEnabled();
            consoleEnabled = board.console.isEnabled();
            // The dialog itself is not disabled with them.
            QVERIFY(options.isEnabled());
            options.pagePanel().Check1->setChecked(false);
            options.Command4->click();
        });
        board.console.ui().Command4->click();
        QVERIFY(shown);
        QVERIFY(!panelEnabled && !consoleEnabled);
        QVERIFY(options.isHidden());
        QVERIFY(board.panel.isEnabled() && board.console.isEnabled());
        // The box unticked inside the dialog has reached the panel through OK.
        QVERIFY(board.panel.lblSeiriNum[5]->isHidden());
        // The same dialog, with its state, the next time.
        QCOMPARE(&board.options(), &options);
        QVERIFY(!options.pagePanel().Check1->isChecked());
    }
};

// Supplies main() with the application object that widgets need, then runs the private slots,
// repeating backlightButtons for each of its data rows.
QTEST_MAIN(AppOptionsTest)
#include "tst_app_options.moc"

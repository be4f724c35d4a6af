/*
 * The options dialog keeps the program's options in its own controls: the six pages hold the
 * values, and the getters at the end read them afresh at each call. Button clicks run the numbered
 * handlers, which put a chosen folder, file, colour or date into a control but do not touch the
 * board. The board changes when SetProp runs, from "OK" or from the settings load, and applied()
 * then tells the listeners. "OK" first checks that the texts can be stored. The board and the
 * preview board are borrowed pointers, set from outside after construction.
 */
#include "settings/frmOption.h"

#include "text/BoardSize.h"
#include "ui_frmOption.h"

#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/GraphicalOptionButton.h"
#include "controls/OptionButton.h"
#include "gui/FileFilter.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "gui/OleColor.h"
#include "settings/OptionPageData.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPagePreview.h"
#include "settings/OptionPageSound.h"
#include "settings/OptionPageStopName.h"
#include "settings/OptionsBoard.h"
#include "settings/PluginInfoText.h"
#include "settings/PluginSetup.h"
#include "text/Cp932.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

frmOption::frmOption(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::frmOption>())
{
    // Face and colours before the pages exist: the controls are then made with them, instead of
    // every control laying its text out again when the dialog's face changes under it.
    QFont face(Fonts::PGothic);
    face.setPointSizeF(9);
    setFont(face);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, OleColor::toQColor(0x00C0C0C0));
    grey.setColor(QPalette::Button, OleColor::toQColor(0x00C0C0C0));
    // Disabled captions are dark grey, readable on the grey background.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        grey.setColor(QPalette::Disabled, role, OleColor::toQColor(0x00808080));
    setPalette(grey);
    setAutoFillBackground(true);
    auto& ui = *m_ui;
    // Creates the controls; the ui pointers copied below mean nothing before this call.
    ui.setupUi(this);
    // CustomizeWindowHint drops the default title bar buttons, so the title is shown without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(638, 374);

    OptionButton::groupByContainer(this);
    // These pointers and the two arrays only refer to the frames; Qt's parent-child tree owns and
    // deletes them.
    m_data = ui.Frame1_0;
    m_panel = ui.Frame1_1;
    m_digits = ui.Frame1_2;
    m_stopName = ui.Frame1_3;
    m_sound = ui.Frame1_4;
    m_preview = ui.Frame1_5;
    Option1 = {ui.Option1_0, ui.Option1_1, ui.Option1_2, ui.Option1_3, ui.Option1_4, ui.Option1_5};
    Frame1 = {m_data, m_panel, m_digits, m_stopName, m_sound, m_preview};
    Command4 = ui.Command4;

    // The steps of the dialog's load; the pages fill their own lists and the fixed date.
    AddComboItem();
    m_openFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };

    // Page 3 cannot be picked by a click while its button is disabled, but its controls still
    // exist and SetProp reads the strip's colours and font from them.
    Option1[3]->setEnabled(false);
    // The toggled signals are not connected yet, so checking the button shows no page; the direct
    // call after it does.
    Option1[0]->setChecked(true);
    Option1_Click(0);
    // toggled also fires when code checks a button, which clicked would not. It fires for the
    // button going off as well, hence the test of `on`.
    for (int k = 0; k < 6; ++k)
        connect(Option1[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            if (on)
                Option1_Click(k);
        });
    for (int k = 0; k < 2; ++k) {
        connect(m_data->Command3[k], &QPushButton::clicked, this, [this, k] { Command3_Click(k); });
        connect(m_data->Command10[k], &QPushButton::clicked, this, [this, k] { Command10_Click(k); });
        connect(m_stopName->Command9[k], &QPushButton::clicked, this, [this, k] { Command9_Click(k); });
    }
    for (int k = 0; k < 3; ++k) {
        connect(m_panel->Command6[k], &QPushButton::clicked, this, [this, k] { Command6_Click(k); });
        connect(m_panel->Command5[k], &QPushButton::clicked, this, [this, k] { Command5_Click(k); });
        connect(m_digits->Command8[k], &QPushButton::clicked, this, [this, k] { Command8_Click(k); });
    }
    // A slot may have no button and is then null; the index still has to match the slot in
    // txtSelectSound.
    for (int k = 0; k < int(m_sound->cmdSelectSound.size()); ++k)
        if (m_sound->cmdSelectSound[k])
            connect(m_sound->cmdSelectSound[k], &QPushButton::clicked, this, [this, k] { cmdSelectSound_Click(k); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(m_preview->Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(m_preview->Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(m_preview->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Defined here because the unique_ptr needs the complete Ui::frmOption to delete it, and the
// header only declares that type.
frmOption::~frmOption() = default;

// An ignored close event leaves the dialog open. "OK" is not affected, as hide() sends no close
// event.
void frmOption::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void frmOption::AddComboItem()
{
    m_panel->AddComboItem();
}

// Index must be 0 to 5; it is not checked. It does not check the matching Option1 button, so a
// caller that changes page from code has to do that too.
void frmOption::Option1_Click(int index)
{
    // The pages lie in one place; the one in front is the only one shown.
    m_front = index;
    for (int k = 0; k < 6; ++k)
        Frame1[k]->setVisible(k == index);
    Frame1[index]->raise();
}

QString frmOption::GetPathString()
{
    return ResourceLibrary::instance().Rb3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

bool frmOption::GetBtnColor(ColorButton* button)
{
    // Goes in as the button's present colour and comes back as the chosen one. A result of 0 means
    // cancelled, and the button is then left alone.
    uint32_t color = button->color();
    if (ResourceLibrary::instance().Rb3ChooseColor(this, color, m_custColors) == 0)
        return false;
    button->setColor(color);
    return true;
}

// Callers take an empty result as cancelled and keep the text they have.
QString frmOption::chooseFile(const QString& filter, const QString& title)
{
    return ResourceLibrary::instance().Rb3FileDlg(this, 0, filter, QString(), title);
}

void frmOption::Command3_Click(int index)
{
    const QString folder = GetPathString();
    if (!folder.isEmpty())
        m_data->Text2[index]->setText(folder);
}

// A relative text is resolved against the current working directory, so the opener is handed an
// absolute address. The test for empty comes first because an empty text names no folder.
QUrl frmOption::explorerTarget(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QFileInfo info(text);
    if (!info.exists() || !info.isDir())
        return {};
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

void frmOption::Command10_Click(int index)
{
    // Only a folder that exists is opened: a typed path to a program is never started.
    const QUrl folder = explorerTarget(m_data->Text2[index]->text());
    // The opener can be set to an empty function, and calling one would throw.
    if (!folder.isEmpty() && m_openFolder)
        m_openFolder(folder);
}

void frmOption::cmdSelectSound_Click(int index)
{
    // Caption and pattern alternate, one pair for each file type. Being static, the list is packed
    // once, at the first click.
    static const QString filter = FileFilter::pack({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                                    QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                                                    QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")});
    const QString file = chooseFile(filter, QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        m_sound->txtSelectSound[index]->setText(file);
}

void frmOption::Command6_Click(int index)
{
    static const QString filter = FileFilter::pack({QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                                                    QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif"),
                                                    QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")});
    const QString file = chooseFile(filter, QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        m_panel->txtSelectPanel[index]->setText(file);
}

void frmOption::Command5_Click(int index)
{
    GetBtnColor(m_panel->Command5[index]);
}

void frmOption::Command8_Click(int index)
{
    GetBtnColor(m_digits->Command8[index]);
    // Runs after a cancel too; the preview then just gets the same colours again.
    m_digits->showColorsInPreview();
}

void frmOption::Command9_Click(int index)
{
    GetBtnColor(m_stopName->Command9[index]);
}

namespace {

// A text box whose text the settings file keeps, with the page it is on and the name the user
// knows it by.
struct StoredText
{
    // Index into Option1 and Frame1, used to bring the field's page to the front.
    int page;
    QString name;
    QLineEdit* edit;
};

// The order here decides which field is reported first when several hold bad characters. A new
// text box that the settings file keeps must be added here, or "OK" will not check it.
std::vector<StoredText> storedTexts(const frmOption& dialog)
{
    const OptionPageData& data = dialog.pageData();
    const OptionPagePanel& panel = dialog.pagePanel();
    const OptionPageSound& sound = dialog.pageSound();
    std::vector<StoredText> texts{
        {0, QStringLiteral("運賃データ(*.hy3)のあるフォルダー"), data.Text2[0]},
        {0, QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー"), data.Text2[1]},
        {1, QStringLiteral("バックライトOFF時の画像"), panel.txtSelectPanel[0]},
        {1, QStringLiteral("ON1の画像"), panel.txtSelectPanel[1]},
        {1, QStringLiteral("ON2の画像"), panel.txtSelectPanel[2]},
        {4, QStringLiteral("系統設定時のサウンド"), sound.txtSelectSound[0]},
        {4, QStringLiteral("リセット時のサウンド"), sound.txtSelectSound[1]},
        {4, QStringLiteral("送り・戻し時のサウンド"), sound.txtSelectSound[7]},
        {4, QStringLiteral("放送前のサウンド（常に鳴らすサウンド）"), sound.txtSelectSound[3]},
    };
    // The sounds for cases 1 to 3 follow their general sound in the array: steps at 8 to 10 after
    // 7, announcements at 4 to 6 after 3. For k = 2 these are slots 9 and 5.
    for (int k = 1; k <= 3; ++k) {
        const QString when = QStringLiteral("「%1」の場合").arg(k);
        texts.push_back({4, QStringLiteral("送り・戻し時のサウンド ") + when, sound.txtSelectSound[7 + size_t(k)]});
        texts.push_back({4, QStringLiteral("放送前のサウンド ") + when, sound.txtSelectSound[3 + size_t(k)]});
    }
    texts.push_back({5, QStringLiteral("整理券プラグイン"), dialog.pagePreview().txtSeiriPlgDir});
    return texts;
}

} // namespace

bool frmOption::textsCanBeStored()
{
    // The settings file keeps texts in the Japanese code page; a name it cannot hold would come
    // back damaged at the next start, so it is refused here while the user can still mend it.
    for (const StoredText& text : storedTexts(*this)) {
        // Sound slots can be without a text box.
        if (!text.edit)
            continue;
        const QString missing = Cp932::unencodable(text.edit->text());
        if (missing.isEmpty())
            continue;
        // Checking a button that is already checked sends no signal, so the page is also shown
        // directly. This comes before setFocus, since a field on a hidden page cannot take the
        // focus.
        Option1[size_t(text.page)]->setChecked(true);
        Option1_Click(text.page);
        text.edit->setFocus();
        text.edit->selectAll();
        MsgBox::show(QStringLiteral("「%1」の「%2」は設定ファイルに保存できない文字です。\n"
                                    "ファイルやフォルダーの名前を変えてから、もう一度指定してください。")
                         .arg(text.name, missing),
                     MsgBox::Exclamation);
        return false;
    }
    return true;
}

void frmOption::Command4_Click()
{
    // Checked before anything is applied: a refused text leaves the board unchanged and the dialog
    // open.
    if (!textsCanBeStored())
        return;
    SetProp();
    hide();
}

void frmOption::Command7_Click()
{
    // On a result of 0 the chooser was cancelled and the label keeps its former date.
    SystemTime date{};
    if (ResourceLibrary::instance().Call_dlg111(this, date) == 0)
        return;
    m_preview->Label10->setText(PluginInfoText::slashDate(date));
}

void frmOption::Command11_Click()
{
    // The console's company list and the preview size stay as they are.
    m_preview->txtSeiriPlgDir->clear();
    m_preview->List1->clear();
    m_preview->txtPlginComment->clear();
}

void frmOption::Command1_Click()
{
    PluginSetup::Command1_Click(this, {m_preview->txtSeiriPlgDir, m_preview->List1, m_preview->txtPlginComment},
                                m_previewBoard);
}

// Fills the same three controls as Command1_Click, but takes the path from the caller instead of
// asking the user.
int32_t frmOption::SetPlgin(const QString& path)
{
    return PluginSetup::SetPlgin(path, {m_preview->txtSeiriPlgDir, m_preview->List1, m_preview->txtPlginComment},
                                 m_previewBoard);
}

void frmOption::SetProp()
{
    // Without a board applied() is not sent either.
    if (!m_board)
        return;
    OptionsBoard& board = *m_board;

    const bool labelsOn = ticketLabelsOn();
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        board.setSeiriNumVisible(i, labelsOn);
    board.SeirikenNumSet(labelStyle(), labelZeroPad());

    // Takes the label colour of the selected backlight mode; with ON1 selected that is
    // labelColor(1). If no mode is selected it stays 0, black.
    uint32_t color = 0;
    for (int m = 0; m < 3; ++m)
        if (board.backlightSelected(m))
            color = labelColor(m);
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        board.setSeiriNumForeColor(i, color);

    const CellColors cells = cellColors();
    for (int i = 1; i <= BoardSize::CellCount; ++i)
        board.setDigitColors(i, cells.back, cells.baseFore, cells.digitFore);
    // Clock cells count from 0, fare cells from 1.
    for (int i = 0; i < 2; ++i)
        board.setTimeDigitColors(i, cells.back, cells.baseFore, cells.digitFore);

    board.setChimeiBackColor(stripBackColor());
    board.setChimeiForeColor(stripForeColor());
    board.setChimeiFontMode(stripFontMode());
    board.setChimeiFontBold(stripFontBold());

    // ON2 is the remaining case and is not asked for. The click handler runs last, when labels,
    // colours and font are already on the board.
    const int mode = board.backlightSelected(0) ? 0 : board.backlightSelected(1) ? 1 : 2;
    board.Option4_Click(mode);
    emit applied();
}

QString frmOption::fareFolder() const
{
    return m_data->Text2[0]->text();
}

QString frmOption::announcementFolder() const
{
    return m_data->Text2[1]->text();
}

QString frmOption::soundFile(int k) const
{
    // The range is tested before the slot is read, and a slot without a text box gives an empty
    // name like one out of range.
    if (k < 0 || k >= int(m_sound->txtSelectSound.size()) || !m_sound->txtSelectSound[k])
        return {};
    return m_sound->txtSelectSound[k]->text();
}

bool frmOption::ticketLabelsOn() const
{
    return m_panel->Check1->isChecked();
}

uint32_t frmOption::labelColor(int mode) const
{
    // A mode out of range is pulled to the nearest one: -1 reads as 0, 7 as 2.
    return m_panel->Command5[std::clamp(mode, 0, 2)]->color();
}

int16_t frmOption::labelStyle() const
{
    return int16_t(m_panel->Combo2->currentIndex());
}

int16_t frmOption::labelZeroPad() const
{
    return m_panel->Check2->isChecked() ? 1 : 0;
}

bool frmOption::usesUserPanel(int mode) const
{
    // The user picture buttons of OFF, ON1 and ON2.
    static constexpr std::array<int, 3> UserPicture{6, 2, 5};
    if (mode < 0 || mode > 2)
        return false;
    // Both buttons must be on: the general choice Option3[1] and the mode's own. For ON1 (mode 1)
    // that is Option3[2]. Unlike panelFile, a mode out of range is answered with false, not
    // clamped.
    return m_panel->Option3[1]->isChecked() && m_panel->Option3[UserPicture[mode]]->isChecked();
}

QString frmOption::panelFile(int mode) const
{
    return m_panel->txtSelectPanel[std::clamp(mode, 0, 2)]->text();
}

frmOption::CellColors frmOption::cellColors() const
{
    // The order of the buttons is the order of the CellColors fields, and the settings load reads
    // its stored Command8 colours in the same order.
    return {m_digits->Command8[0]->color(), m_digits->Command8[1]->color(), m_digits->Command8[2]->color()};
}

uint32_t frmOption::stripBackColor() const
{
    return m_stopName->Command9[0]->color();
}

uint32_t frmOption::stripForeColor() const
{
    return m_stopName->Command9[1]->color();
}

int16_t frmOption::stripFontMode() const
{
    return int16_t(m_stopName->Combo3->currentIndex());
}

bool frmOption::stripFontBold() const
{
    return m_stopName->Check4->isChecked();
}

bool frmOption::infoDigitOn(int k) const
{
    // Stops at 3 because Check3[4] is a different option, read by infoCountsFromZero. The range
    // test must stay in front of the array access.
    return k >= 0 && k < 4 && m_digits->Check3[k]->isChecked();
}

int frmOption::infoDigitCell(int k) const
{
    // List positions count from 0 and cells from 1, so position 0 is cell 1 and position 119 is
    // cell 120. With nothing selected the position is -1 and the result 0.
    return m_digits->Combo4[std::clamp(k, 0, 3)]->currentIndex() + 1;
}

int frmOption::infoDigitColumn() const
{
    // Entry 4 of Combo4 holds a column, not a cell, which is why infoDigitCell clamps to 3.
    return m_digits->Combo4[4]->currentIndex() + 1;
}

bool frmOption::infoCountsFromZero() const
{
    return m_digits->Check3[4]->isChecked();
}

bool frmOption::stepSoundWaits() const
{
    return m_sound->Option6[0]->isChecked();
}

bool frmOption::stepSoundByColumn() const
{
    // Option2 serves two separate choices: entry 1 is read here, entry 3 in announceSoundByFlag.
    return m_sound->Option2[1]->isChecked();
}

int frmOption::stepSoundColumn() const
{
    return m_sound->Combo1->currentIndex() + 1;
}

bool frmOption::announceSoundWaits() const
{
    return m_sound->Option7[0]->isChecked();
}

bool frmOption::announceSoundByFlag() const
{
    return m_sound->Option2[3]->isChecked();
}

bool frmOption::previewOn() const
{
    return m_preview->chkUseSeiriPrev->isChecked();
}

QString frmOption::pluginFile() const
{
    return m_preview->txtSeiriPlgDir->text();
}

int frmOption::ticketDateChoice() const
{
    if (m_preview->Option4[0]->isChecked())
        return 0;
    if (m_preview->Option4[1]->isChecked())
        return 1;
    // The fixed date is the fallback, so it is also the answer when none of the buttons is
    // checked.
    return 2;
}

QString frmOption::fixedTicketDate() const
{
    // The label is the only place the date is kept, as the text Command7_Click wrote with
    // slashDate or the one the page or the settings load put there.
    return m_preview->Label10->text();
}

/*
 * Runs the options page for ticket-number labels and panel pictures. The constructor fills the
 * public members from the form, sets the starting choices and then connects the signals, so those
 * first choices call no handler. Afterwards Check1 enables or disables Frame3, and Option3 decides
 * whether the frames of Frame6 are shown. The style list stays separate: it is filled by calling
 * AddComboItem.
 */
#include "settings/OptionPagePanel.h"

#include "controls/OptionButton.h"
#include "ui_OptionPagePanel.h"

#include "gui/OleColor.h"

OptionPagePanel::OptionPagePanel(QWidget* parent) : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPagePanel>())
{
    auto& ui = *m_ui;
    ui.setupUi(this);
    OptionButton::groupByContainer(this);
    Check1 = ui.Check1;
    Frame3 = ui.Frame3;
    Label15 = ui.Label15;
    // Slot 0 is null so that the index matches the number in the widget's name; code that loops
    // over the array must skip it.
    Label4 = {nullptr, ui.Label4_1, ui.Label4_2, ui.Label4_3, ui.Label4_4, ui.Label4_5};
    Command5 = {ui.Command5_0, ui.Command5_1, ui.Command5_2};
    Combo2 = ui.Combo2;
    Check2 = ui.Check2;
    Frame4 = ui.Frame4;
    Option3 = {ui.Option3_0, ui.Option3_1, ui.Option3_2, ui.Option3_3,
               ui.Option3_4, ui.Option3_5, ui.Option3_6, ui.Option3_7};
    Frame6 = {ui.Frame6_0, ui.Frame6_1, ui.Frame6_2};
    txtSelectPanel = {ui.txtSelectPanel_0, ui.txtSelectPanel_1, ui.txtSelectPanel_2};
    Command6 = {ui.Command6_0, ui.Command6_1, ui.Command6_2};
    Label5 = {nullptr, ui.Label5_1};
    Label12 = ui.Label12;

    // The yellow bar lies behind the first line of the note about user pictures.
    QPalette yellow = Label12->palette();
    // The lowest byte is red: 0x0000FFFF has red and green full and blue at zero, which makes
    // yellow.
    yellow.setColor(QPalette::Window, OleColor::toQColor(0x0000FFFF));
    Label12->setPalette(yellow);

    Frame3->setEnabled(false);
    Option3[0]->setChecked(true);
    Option3[7]->setChecked(true);
    Option3[3]->setChecked(true);
    Option3[4]->setChecked(true);
    for (QGroupBox* frame : Frame6) {
        frame->setEnabled(false);
        frame->setVisible(false);
    }

    // Every change of Check1, by the user or by the settings load, keeps Frame3 in step.
    connect(Check1, &QAbstractButton::toggled, this, [this] { Check1_Click(); });
    for (OptionButton* option : Option3)
        connect(option, &QAbstractButton::toggled, this, [this](bool on) {
            // Changing the choice in a group emits toggled twice, off for the old button and on
            // for the new one; only the second is acted on.
            if (on)
                Option3_Click();
        });
}

OptionPagePanel::~OptionPagePanel() = default;

QStringList OptionPagePanel::labelStyleItems()
{
    // Each number is what the last of the 120 labels shows: starting at 0, or at 1 after a word in
    // the first place, the count ends at 119; otherwise it ends at 120.
    static const std::array<std::pair<const char16_t*, int>, 12> styles{{
        {u"1,2,3...", 120},
        {u"0,1,2...", 119},
        {u"「なし」、1,2...", 119},
        {u"「なし」、2,3...", 120},
        {u"「無券」、1,2...", 119},
        {u"「無券」、2,3...", 120},
        {u"「券なし」、1,2...", 119},
        {u"「券なし」、2,3...", 120},
        {u"「券無し」、1,2...", 119},
        {u"「券無し」、2,3...", 120},
        {u"(無地)、1,2...", 119},
        {u"(無地)、2,3...", 120},
    }};
    QStringList items;
    // The first entry becomes "1,2,3... 120", and the note marking it as the default is added
    // after the loop.
    for (const auto& [prefix, last] : styles)
        items << QString::fromUtf16(prefix) + u' ' + QString::number(last);
    items[0] += QStringLiteral(" （既定の表示）");
    return items;
}

void OptionPagePanel::AddComboItem()
{
    // The items are appended, so a second call would list the styles twice.
    Combo2->addItems(labelStyleItems());
    Combo2->setCurrentIndex(0);
}

void OptionPagePanel::Check1_Click()
{
    Frame3->setEnabled(Check1->isChecked());
}

void OptionPagePanel::Option3_Click()
{
    // Only button 0 is asked, whichever button was toggled; while it is selected, all three frames
    // are hidden and disabled.
    const bool perMode = !Option3[0]->isChecked();
    for (QGroupBox* frame : Frame6) {
        frame->setEnabled(perMode);
        frame->setVisible(perMode);
    }
}

/*
 * Runs the sound options page. The constructor maps the form's widgets to numbered arrays, fills
 * the list of fare columns and sets the starting choices. Option5 switches between two sub-pages
 * in the same place, and Option5_Click keeps the visible one and m_front in step.
 */
#include "settings/OptionPageSound.h"

#include "controls/OptionButton.h"
#include "settings/NumberListModel.h"
#include "text/BoardSize.h"
#include "ui_OptionPageSound.h"

OptionPageSound::OptionPageSound(QWidget* parent) : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPageSound>())
{
    auto& ui = *m_ui;
    ui.setupUi(this);
    OptionButton::groupByContainer(this);
    // Places 6 and 8 have no label and are null, so a loop over the array has to check each
    // pointer.
    Label1 = {ui.Label1_0, ui.Label1_1, ui.Label1_2, ui.Label1_3, ui.Label1_4,  ui.Label1_5,
              nullptr,     ui.Label1_7, nullptr,     ui.Label1_9, ui.Label1_10, ui.Label1_11};
    // Place 2 is null here and in cmdSelectSound, which keeps a text and its chooser under the
    // same index.
    txtSelectSound = {ui.txtSelectSound_0, ui.txtSelectSound_1, nullptr,
                      ui.txtSelectSound_3, ui.txtSelectSound_4, ui.txtSelectSound_5,
                      ui.txtSelectSound_6, ui.txtSelectSound_7, ui.txtSelectSound_8,
                      ui.txtSelectSound_9, ui.txtSelectSound_10};
    cmdSelectSound = {ui.cmdSelectSound_0, ui.cmdSelectSound_1, nullptr,
                      ui.cmdSelectSound_3, ui.cmdSelectSound_4, ui.cmdSelectSound_5,
                      ui.cmdSelectSound_6, ui.cmdSelectSound_7, ui.cmdSelectSound_8,
                      ui.cmdSelectSound_9, ui.cmdSelectSound_10};
    Option5 = {ui.Option5_0, ui.Option5_1};
    Frame2 = {ui.Frame2_0, ui.Frame2_1};
    Frame8 = ui.Frame8;
    Frame9 = ui.Frame9;
    Option6 = {ui.Option6_0, ui.Option6_1};
    Option2 = {ui.Option2_0, ui.Option2_1, ui.Option2_2, ui.Option2_3};
    Option7 = {ui.Option7_0, ui.Option7_1};
    Combo1 = ui.Combo1;

    NumberListModel::fill(Combo1, BoardSize::FareCount);
    Combo1->setCurrentIndex(0);

    Option6[1]->setChecked(true);
    Option2[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Option7[0]->setChecked(true);
    Option5[1]->setChecked(true);
    // Called directly because the signals are connected only afterwards; it brings sub-page 1 to
    // the front to match the button just selected.
    Option5_Click(1);
    for (int k = 0; k < 2; ++k)
        connect(Option5[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            // The button losing the selection emits toggled too; reacting to it would bring its
            // own sub-page back.
            if (on)
                Option5_Click(k);
        });
}

OptionPageSound::~OptionPageSound() = default;

void OptionPageSound::Option5_Click(int index)
{
    // The two sub-pages lie in one place; only the one in front is shown.
    m_front = index;
    Frame2[index]->setVisible(true);
    Frame2[index]->raise();
    // The other sub-page is 1 - index, so index must be 0 or 1.
    Frame2[1 - index]->setVisible(false);
}

/*
 * Runs the options page for digit colours and information digits. The constructor copies the
 * form's widget pointers into the public members, sets the starting colours and list rows, and
 * connects the check boxes last. From then on each toggle goes to Check3_Click, which enables the
 * lists belonging to that box.
 */
#include "settings/OptionPageDigits.h"

#include "settings/NumberListModel.h"
#include "text/BoardSize.h"
#include "ui_OptionPageDigits.h"

#include "widgets/M_Degit.h"

OptionPageDigits::OptionPageDigits(QWidget* parent) : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPageDigits>())
{
    auto& ui = *m_ui;
    ui.setupUi(this);
    Frame5 = {ui.Frame5_0, ui.Frame5_1};
    Label6 = {ui.Label6_0, ui.Label6_1, ui.Label6_2, ui.Label6_3};
    Command8 = {ui.Command8_0, ui.Command8_1, ui.Command8_2};
    M_Degit1 = ui.M_Degit1;
    Check3 = {ui.Check3_0, ui.Check3_1, ui.Check3_2, ui.Check3_3, ui.Check3_4};
    Combo4 = {ui.Combo4_0, ui.Combo4_1, ui.Combo4_2, ui.Combo4_3, ui.Combo4_4};
    Label7 = ui.Label7;

    // These colours have to be set before showColorsInPreview runs further down, as it reads them
    // back from the buttons.
    Command8[0]->setColor(0x00808080);
    Command8[1]->setColor(0x00969696);
    Command8[2]->setColor(0x0072D2F8);

    M_Degit1->setDegitSize(0);
    M_Degit1->setValue(QStringLiteral("123"));
    // Cells 1 to 120 for the four digits, columns 1 to 150 of the fare data.
    for (int k = 0; k < 4; ++k)
        NumberListModel::fill(Combo4[k], BoardSize::CellCount);
    NumberListModel::fill(Combo4[4], BoardSize::FareCount);
    // The lists start disabled; Check3_Click enables them when their box is ticked.
    for (QComboBox* list : Combo4) {
        list->setCurrentIndex(0);
        list->setEnabled(false);
    }
    Check3[4]->setEnabled(false);
    showColorsInPreview();

    for (int k = 0; k < 5; ++k)
        connect(Check3[k], &QAbstractButton::toggled, this, [this, k] { Check3_Click(k); });
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
OptionPageDigits::~OptionPageDigits() = default;

void OptionPageDigits::showColorsInPreview()
{
    M_Degit1->setBackColor(Command8[0]->color());
    M_Degit1->setBaseForeColor(Command8[1]->color());
    M_Degit1->setDegitForeColor(Command8[2]->color());
}

void OptionPageDigits::Check3_Click(int index)
{
    const bool on = Check3[index]->isChecked();
    switch (index) {
    case 0:
        // "0から数える" keeps its state while it cannot be changed.
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
        break;
    case 1:
        Combo4[1]->setEnabled(on);
        break;
    case 2:
        Combo4[2]->setEnabled(on);
        break;
    case 3:
        // This box governs two lists, the digit's cell and the column of the fare data.
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    // Box 4 ends up here: it is connected like the others but switches no other control.
    default:
        break;
    }
}

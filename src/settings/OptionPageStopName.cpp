/*
 * Builds the stop-name page and sets its two starting colours and an empty font choice.
 */
#include "settings/OptionPageStopName.h"

#include "ui_OptionPageStopName.h"

OptionPageStopName::OptionPageStopName(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPageStopName>())
{
    auto& ui = *m_ui;
    ui.setupUi(this);
    Label8 = {ui.Label8_0, ui.Label8_1};
    Command9 = {ui.Command9_0, ui.Command9_1};
    Label9 = ui.Label9;
    Combo3 = ui.Combo3;
    Check4 = ui.Check4;

    Command9[0]->setColor(0x00808080);
    // Colours are 0x00BBGGRR, so this one is yellow: no blue, full green and full red.
    Command9[1]->setColor(0x0000FFFF);
    // No font option is chosen until a settings file chooses one.
    Combo3->setCurrentIndex(-1);
}

OptionPageStopName::~OptionPageStopName() = default;

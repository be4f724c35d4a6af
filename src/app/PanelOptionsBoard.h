#pragma once

#include "settings/OptionsBoard.h"

class Form1;

// The panel and its console as the options dialog acts on them: the ticket-number labels, the
// cells' and the strip's colours and font, the backlight buttons and the panel picture.
class PanelOptionsBoard : public OptionsBoard
{
public:
    explicit PanelOptionsBoard(Form1& panel) : m_panel(panel) {}

    void setSeiriNumVisible(int i, bool visible) override;
    void setSeiriNumForeColor(int i, uint32_t color) override;
    void SeirikenNumSet(int16_t style, int16_t zeroPad) override;
    void setDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override;
    void setTimeDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override;
    void setChimeiBackColor(uint32_t color) override;
    void setChimeiForeColor(uint32_t color) override;
    void setChimeiFontMode(int16_t mode) override;
    void setChimeiFontBold(bool bold) override;
    bool backlightSelected(int m) const override;
    void Option4_Click(int m) override;
    QImage builtInPanel(int slot) const override;
    void setPanelPicture(const QImage& picture) override;

private:
    Form1& m_panel;
};

#pragma once

#include <QImage>

#include <cstdint>

// The panel and the console as the options see them: what applying the options and the
// backlight change on the board. The program's panel and console implement it; tests record it.
// Colours are 0x00BBGGRR.
class OptionsBoard
{
public:
    virtual ~OptionsBoard() = default;

    // Ticket-number label i (1 to 120) of the panel.
    virtual void setSeiriNumVisible(int i, bool visible) = 0;
    virtual void setSeiriNumForeColor(int i, uint32_t color) = 0;
    // Numbers the ticket-number labels in a style, with or without the leading zero.
    virtual void SeirikenNumSet(int16_t style, int16_t zeroPad) = 0;

    // Fare cell Degit(i), i 1 to 120, and clock cell TimeDegit(i), i 0 and 1: BackColor,
    // BaseForeColor and DegitForeColor, set in that order.
    virtual void setDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) = 0;
    virtual void setTimeDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) = 0;

    // The stop-name strip.
    virtual void setChimeiBackColor(uint32_t color) = 0;
    virtual void setChimeiForeColor(uint32_t color) = 0;
    virtual void setChimeiFontMode(int16_t mode) = 0;
    virtual void setChimeiFontBold(bool bold) = 0;

    // The console's backlight buttons: whether button m (0 OFF, 1 ON1, 2 ON2) is selected,
    // and the console's handling of a click on it.
    virtual bool backlightSelected(int m) const = 0;
    virtual void Option4_Click(int m) = 0;

    // The panel's background picture and its three built-in picture slots.
    virtual QImage builtInPanel(int slot) const = 0;
    virtual void setPanelPicture(const QImage& picture) = 0;
};

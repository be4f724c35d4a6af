/*
 * Passes the options dialog's calls on to the panel's widgets, its console and the digit module,
 * keeping nothing itself but the panel reference. An empty label or cell slot and a missing
 * console are tolerated, while the strip `ChimeiCtl` is used unchecked and must exist before its
 * setters are called. Label colours are the one case where the present state is compared before
 * anything is set.
 */
#include "app/PanelOptionsBoard.h"

#include "app/Form1.h"
#include "app/frmCtl.h"
#include "app/mdlK51_000.h"
#include "gui/OleColor.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include <QLabel>
#include <QPushButton>

namespace {

void setColors(M_Degit* cell, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    // An empty slot in the panel's cell arrays is skipped, so a caller can run through the indexes
    // without testing each one.
    if (!cell)
        return;
    cell->setBackColor(back);
    cell->setBaseForeColor(baseFore);
    cell->setDegitForeColor(digitFore);
}

} // namespace

void PanelOptionsBoard::setSeiriNumVisible(int i, bool visible)
{
    if (QLabel* label = m_panel.lblSeiriNum.at(size_t(i)))
        label->setVisible(visible);
}

void PanelOptionsBoard::setSeiriNumForeColor(int i, uint32_t color)
{
    QLabel* label = m_panel.lblSeiriNum.at(size_t(i));
    if (!label)
        return;
    const QColor wanted = OleColor::toQColor(color);
    // Loads and backlight changes set every label's colour, several times over; a palette that
    // already holds it in every group is left alone, as setting it again repolishes and repaints
    // the label for nothing (and even comparing whole palettes costs more than this).
    const QPalette& current = label->palette();
    // A group counts as holding the colour only if its brush was set explicitly. An inherited
    // brush that happens to match could change later with the parent's palette, so it is set
    // anyway.
    auto holds = [&](QPalette::ColorGroup group) {
        const QBrush& brush = current.brush(group, QPalette::WindowText);
        return current.isBrushSet(group, QPalette::WindowText) && brush.style() == Qt::SolidPattern &&
               brush.color() == wanted;
    };
    if (holds(QPalette::Active) && holds(QPalette::Inactive) && holds(QPalette::Disabled))
        return;
    QPalette palette = current;
    // Without a group argument, setColor fills the active, inactive and disabled groups alike, so
    // a second call with the same colour passes the test above and returns early. Starting from a
    // copy keeps the label's other roles.
    palette.setColor(QPalette::WindowText, wanted);
    label->setPalette(palette);
}

void PanelOptionsBoard::SeirikenNumSet(int16_t style, int16_t zeroPad)
{
    mdlK51_000::SeirikenNumSet(m_panel, style, zeroPad);
}

void PanelOptionsBoard::setDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    setColors(m_panel.Degit.at(size_t(i)), back, baseFore, digitFore);
}

void PanelOptionsBoard::setTimeDigitColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    setColors(m_panel.TimeDegit.at(size_t(i)), back, baseFore, digitFore);
}

void PanelOptionsBoard::setChimeiBackColor(uint32_t color)
{
    m_panel.ChimeiCtl->setBackColor(color);
}

void PanelOptionsBoard::setChimeiForeColor(uint32_t color)
{
    m_panel.ChimeiCtl->setForeColor(color);
}

void PanelOptionsBoard::setChimeiFontMode(int16_t mode)
{
    m_panel.ChimeiCtl->setFontMode(mode);
}

void PanelOptionsBoard::setChimeiFontBold(bool bold)
{
    m_panel.ChimeiCtl->setFontBold(bold);
}

bool PanelOptionsBoard::backlightSelected(int m) const
{
    frmCtl* console = m_panel.console();
    // Without a console no backlight counts as selected.
    return console && console->Option4.at(size_t(m))->isChecked();
}

void PanelOptionsBoard::Option4_Click(int m)
{
    if (frmCtl* console = m_panel.console())
        console->Option4_Click(m);
}

QImage PanelOptionsBoard::builtInPanel(int slot) const
{
    return m_panel.imgRes.at(size_t(slot));
}

void PanelOptionsBoard::setPanelPicture(const QImage& picture)
{
    m_panel.setPicture(picture);
}

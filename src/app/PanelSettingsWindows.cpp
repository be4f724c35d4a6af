/*
 * Gives the settings code one way to read and write the panel's cells, clock cells and strip, the
 * options dialog and the console. Cell and form calls go straight to the panel, and option calls
 * fetch the dialog from the modules object for this panel. Cells, strip and console are
 * dereferenced unchecked, so the panel must be fully built, console included, before settings are
 * loaded or saved.
 */
#include "app/PanelSettingsWindows.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "settings/OptionPagePreview.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoOptions.h"
#include "widgets/ChimeiCtl_B.h"
#include "widgets/M_Degit.h"

#include <QLineEdit>

namespace {

void setColors(M_Degit* cell, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    cell->setBackColor(back);
    cell->setBaseForeColor(baseFore);
    cell->setDegitForeColor(digitFore);
}

} // namespace

DegitSetInfo PanelSettingsWindows::cellDigits(int i) const
{
    const M_Degit* cell = m_panel.Degit.at(size_t(i));
    // The values are matched by position, so their order here has to follow the field order of
    // `DegitSetInfo`.
    return {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
}

void PanelSettingsWindows::setCellDigits(int i, const DegitSetInfo& digits)
{
    M_Degit* cell = m_panel.Degit.at(size_t(i));
    cell->setZeroMode(digits.ZeroMode);
    cell->setShift(digits.Shift);
    cell->setFillZero(digits.FillZero);
}

void PanelSettingsWindows::setCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    setColors(m_panel.Degit.at(size_t(i)), back, baseFore, digitFore);
}

void PanelSettingsWindows::blankCell(int i)
{
    // A cell is blanked with a single space, not with an empty string.
    m_panel.Degit.at(size_t(i))->setValue(QStringLiteral(" "));
}

void PanelSettingsWindows::setClockCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore)
{
    setColors(m_panel.TimeDegit.at(size_t(i)), back, baseFore, digitFore);
}

void PanelSettingsWindows::setStripColors(uint32_t back, uint32_t fore)
{
    m_panel.ChimeiCtl->setBackColor(back);
    m_panel.ChimeiCtl->setForeColor(fore);
}

void PanelSettingsWindows::GetOptionInfo(IniData& data)
{
    mdlIniIo::GetOptionInfo(m_modules.options(m_panel), data);
}

std::optional<AppError> PanelSettingsWindows::SetOptionInfo(const IniData& data)
{
    frmOption& options = m_modules.options(m_panel);
    // A refusal goes back to the caller unchanged and ends the call here, so the plug-in is not
    // loaded. The plug-in step has to come second because it takes its path from the dialog's own
    // text field rather than from `data`.
    if (auto refused = mdlIniIo::SetOptionInfo(options, m_modules.optionsBoard(m_panel), data))
        return refused;
    // A stored plug-in that no longer loads reports nothing; the preview then draws nothing.
    options.SetPlgin(options.pagePreview().txtSeiriPlgDir->text());
    return std::nullopt;
}

void PanelSettingsWindows::SetProp()
{
    m_modules.options(m_panel).SetProp();
}

void PanelSettingsWindows::GetCtrlDataInfo(CtrlDataInfo& info)
{
    m_panel.console()->GetCtrlDataInfo(info);
}

std::optional<AppError> PanelSettingsWindows::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    // The console's own error, if it has one, is handed on as it is.
    return m_panel.console()->SetCtrlDataInfo(info);
}

void PanelSettingsWindows::GetFormInfo(FormInfo& info)
{
    m_panel.GetFormInfo(info);
}

void PanelSettingsWindows::SetFormInfo(const FormInfo& info)
{
    m_panel.SetFormInfo(info);
}

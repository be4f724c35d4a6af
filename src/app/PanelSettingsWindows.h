/*
 * Connects the settings code's abstract windows interface to the real panel and modules. Reads
 * fill a structure passed in by the caller or return one, and writes take a constant one. The two
 * writes that can be refused, for the options and for the console data, return an optional error
 * that is empty on success.
 */
#pragma once

#include "settings/SettingsWindows.h"

class AppModules;
class Form1;

// The panel, its console and the options dialog as the settings file reads and writes them.
class PanelSettingsWindows : public SettingsWindows
{
public:
    // Both objects are kept by reference and not owned, so they must outlive this one.
    PanelSettingsWindows(Form1& panel, AppModules& modules) : m_panel(panel), m_modules(modules) {}

    DegitSetInfo cellDigits(int i) const override;
    void setCellDigits(int i, const DegitSetInfo& digits) override;
    void setCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override;
    void blankCell(int i) override;
    void setClockCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) override;
    void setStripColors(uint32_t back, uint32_t fore) override;
    void GetOptionInfo(IniData& data) override;
    std::optional<AppError> SetOptionInfo(const IniData& data) override;
    void SetProp() override;
    void GetCtrlDataInfo(CtrlDataInfo& info) override;
    std::optional<AppError> SetCtrlDataInfo(const CtrlDataInfo& info) override;
    void GetFormInfo(FormInfo& info) override;
    void SetFormInfo(const FormInfo& info) override;

private:
    Form1& m_panel;
    AppModules& m_modules;
};

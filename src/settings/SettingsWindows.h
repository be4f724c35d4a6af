#pragma once

#include "formats/IniRecords.h"
#include "text/ErrorTable.h"

#include <cstdint>
#include <optional>

// The windows the settings file is written from and read back into: the panel with its fare
// cells, clock cells and stop-name strip, the options dialog and the console. The program's
// windows implement it; tests record it. Colours are 0x00BBGGRR.
//
// A Set... call that fails returns the error of the control that refused a stored value (a list
// position beyond its list, a slider value out of its range, a value too large to narrow); what
// it set before that stays set.
class SettingsWindows
{
public:
    virtual ~SettingsWindows() = default;

    // Fare cell Degit(i), i 1 to 120.
    virtual DegitSetInfo cellDigits(int i) const = 0;
    // ZeroMode, Shift and FillZero, set in that order.
    virtual void setCellDigits(int i, const DegitSetInfo& digits) = 0;
    // BackColor, BaseForeColor and DegitForeColor, set in that order.
    virtual void setCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) = 0;
    // Value " ": the cell goes blank.
    virtual void blankCell(int i) = 0;
    // Clock cell TimeDegit(i), i 0 and 1.
    virtual void setClockCellColors(int i, uint32_t back, uint32_t baseFore, uint32_t digitFore) = 0;
    // The stop-name strip: BackColor, then ForeColor.
    virtual void setStripColors(uint32_t back, uint32_t fore) = 0;

    // The options dialog: every option control and the custom colour table, to and from the
    // records; SetOptionInfo ends by loading the stored ticket plug-in.
    virtual void GetOptionInfo(IniData& data) = 0;
    virtual std::optional<AppError> SetOptionInfo(const IniData& data) = 0;
    // Applies every option to the board.
    virtual void SetProp() = 0;

    // The console.
    virtual void GetCtrlDataInfo(CtrlDataInfo& info) = 0;
    virtual std::optional<AppError> SetCtrlDataInfo(const CtrlDataInfo& info) = 0;

    // The panel.
    virtual void GetFormInfo(FormInfo& info) = 0;
    virtual void SetFormInfo(const FormInfo& info) = 0;
};

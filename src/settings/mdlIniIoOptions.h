#pragma once

#include "formats/IniRecords.h"
#include "text/ErrorTable.h"

#include <optional>

class OptionsBoard;
class frmOption;

// The options dialog's part of the settings file: every option control and the custom colour
// table, copied to and from the records.
namespace mdlIniIo {

// Reads the option controls into their fields; changes nothing on the dialog.
void GetOptionInfo(frmOption& dialog, IniData& data);

// Sets the option controls from the fields, page by page, each as a click would set it (a
// check box or option button that changes runs its handling), and re-applies the console's
// backlight once the panel options are back. Stops at the first stored value a control refuses
// (a list position beyond its list, a check box state other than 0 or 1) and returns its error;
// what was set before stays.
std::optional<AppError> SetOptionInfo(frmOption& dialog, OptionsBoard& board, const IniData& data);

} // namespace mdlIniIo

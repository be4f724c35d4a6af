#pragma once

#include <cstdint>

class M_Degit;

// The settings dialog of one fare cell, through the resource library, owned by the cell. The
// three values the dialog leaves are stored in the cell as they are and the cell is redrawn;
// returns the dialog's result (1: the user confirmed).
int32_t ShowSetDlg(M_Degit& cell);

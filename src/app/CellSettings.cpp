#include "app/CellSettings.h"

#include "preview/ResourceLibrary.h"
#include "widgets/M_Degit.h"

int32_t ShowSetDlg(M_Degit& cell)
{
    int16_t zeroMode = cell.ZeroMode();
    int16_t shift = cell.Shift();
    int16_t fillZero = cell.FillZero();
    const int32_t result = ResourceLibrary::instance().Call_dlg100(cell.hwnd(), cell.Keta(), zeroMode, shift, fillZero);
    // The dialog has checked what it lets the user choose; a cancelled dialog leaves the values
    // as they were.
    cell.storeSettings(zeroMode, shift, fillZero);
    return result;
}

/*
 * Copies the options dialog's present choices into a plain ConsoleOptions value. The result is a
 * snapshot: later changes in the dialog do not reach it, so callers ask again when they need
 * current values.
 */
#include "app/ConsoleOptionsFromDialog.h"

#include "controls/OptionButton.h"
#include "settings/OptionPageSound.h"
#include "settings/frmOption.h"

ConsoleOptions consoleOptionsFrom(const frmOption& dialog)
{
    ConsoleOptions o;
    o.fareFolder = dialog.fareFolder();
    o.tapeFolder = dialog.announcementFolder();
    o.routeSetSound = dialog.soundFile(0);
    o.keySound = dialog.soundFile(1);
    o.stepSoundAlways = dialog.pageSound().Option2[0]->isChecked();
    o.stepSoundColumn = dialog.stepSoundColumn();
    // The four step sounds sit in the dialog's sound slots 7 to 10; slots 0 and 1 were read above.
    for (int k = 0; k < 4; ++k)
        o.stepSounds[size_t(k)] = dialog.soundFile(7 + k);
    o.stepSoundWait = dialog.stepSoundWaits();
    // Info digits are numbered 0 position, 1 SeiriNum, 2 route and 3 column; the on switch and the
    // cell must use the same number.
    o.showPosition = dialog.infoDigitOn(0);
    o.positionFromZero = dialog.infoCountsFromZero();
    o.positionCell = dialog.infoDigitCell(0);
    o.showSeiriNum = dialog.infoDigitOn(1);
    o.seiriNumCell = dialog.infoDigitCell(1);
    o.showRoute = dialog.infoDigitOn(2);
    o.routeCell = dialog.infoDigitCell(2);
    o.showColumn = dialog.infoDigitOn(3);
    o.columnCell = dialog.infoDigitCell(3);
    o.column = dialog.infoDigitColumn();
    o.ticketDateMode = dialog.ticketDateChoice();
    o.fixedDate = dialog.fixedTicketDate();
    return o;
}

#pragma once

#include <QString>

#include <array>

// The options the console's route set, stepping and stop display read, copied out of the options
// dialog's controls at the moment they are needed (by the program's top floor, which knows the dialog). Numbers chosen
// in drop-down lists are kept as the number the list shows (list position + 1), 0 when nothing is chosen.
struct ConsoleOptions
{
    // Text2(0) and Text2(1): where the fare data files and the announcement files are.
    QString fareFolder;
    QString tapeFolder;

    // txtSelectSound(0): the route-set sound, also played by the section digit lists.
    QString routeSetSound;
    // txtSelectSound(1): the keypad sound, also played by the route digit lists.
    QString keySound;

    // Option2(0): every step plays stepSounds[0]; otherwise the value 1 to 3 in the fare column
    // stepSoundColumn (Combo1) of the stop moved to chooses stepSounds[1] to stepSounds[3].
    bool stepSoundAlways = true;
    int stepSoundColumn = 1;
    // txtSelectSound(7) to txtSelectSound(10).
    std::array<QString, 4> stepSounds;
    // Option6(0): the stepping sound plays to its end before the board changes.
    bool stepSoundWait = false;

    // The information digits written over the fares, in this order.
    // Check3(0) with Combo4(0); Check3(4) counts the position from 0.
    bool showPosition = false;
    bool positionFromZero = false;
    int positionCell = 1;
    // Check3(1) with Combo4(1): the stop's ticket number.
    bool showSeiriNum = false;
    int seiriNumCell = 1;
    // Check3(2) with Combo4(2): the route number as entered.
    bool showRoute = false;
    int routeCell = 1;
    // Check3(3) with Combo4(3) (the cell) and Combo4(4) (the fare column 1 to 150).
    bool showColumn = false;
    int columnCell = 1;
    int column = 1;

    // Option4(0) to Option4(2) of the preview's date setting: 0 today's date at every print,
    // 1 the date kept at the route set, 2 the fixed date in Label10.
    int ticketDateMode = 0;
    QString fixedDate;
};

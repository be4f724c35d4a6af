#pragma once

#include "console/ConsoleOptions.h"
#include "console/FareDisplay.h"

#include <QString>

#include <cstdint>

// The console, the panel and the modules below them as the route set, stepping and the stop
// display act on them. The console implements it over its windows; tests record the calls.
class ConsoleHost
{
public:
    virtual ~ConsoleHost() = default;

    // The options as they stand now in the options dialog.
    virtual ConsoleOptions options() const = 0;
    // "深夜料金" (Check2) is checked.
    virtual bool lateNight() const = 0;

    // Plays a sound file on a slot; an empty path plays nothing.
    virtual void SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause) = 0;
    // Loads the route's announcements; handles its own failures.
    virtual void TapeLoad(const QString& folder, const QString& route) = 0;
    // Puts back the announcements the last TapeLoad replaced, with the speech group as it was.
    virtual void TapeRestore() = 0;
    // Speech can be used on this system.
    virtual bool speechAvailable() const = 0;

    // The fare data file: open it (a missing file throws AppError 53), read its record count,
    // read that many records (which closes the file; the fare table is not touched yet), put the
    // records read into the fare table (more than 301 fill rows 1 to 301, then throw), or close
    // the file (closing a file already closed does nothing). Failures throw an AppError.
    virtual void openFareFile(const QString& path) = 0;
    virtual int16_t readFareCount() = 0;
    virtual void readFareRecords(int count) = 0;
    virtual void storeFareRecords() = 0;
    virtual void closeFareFile() = 0;
    // Row 1 to 301 of the fare table.
    virtual FareDisplay::StopView stop(int row) const = 0;

    // The board: the stop-name strip, fare cells 1 to 120, the clock, the ticket preview.
    virtual void SetChimei(const QString& name) = 0;
    virtual void ResetDegit(int cell, bool lit) = 0;
    virtual void setCellValue(int cell, const FareDisplay::CellValue& value) = 0;
    // Stops the clock timer and empties both clock cells.
    virtual void stopClock() = 0;
    // Starts the clock timer again when the hour cell is shown.
    virtual void resumeClock() = 0;
    // Redraws the ticket preview for a row (it is cleared on every display).
    virtual void previewStep(int row) = 0;

    // The console's controls.
    virtual void setStepButtonsEnabled(bool enabled) = 0;  // "データ戻し", "データ送り"
    virtual void setDisplayClearEnabled(bool enabled) = 0; // "表示消去"
    virtual void setEntryFramesEnabled(bool enabled) = 0;  // keypad and list frames
    virtual void setSpeechGroupEnabled(bool enabled) = 0;  // the speech group
    virtual void setScrollFrameEnabled(bool enabled) = 0;  // sliders and "深夜料金"

    // Reports to the operator in a message box with an OK button; returns when it is closed.
    virtual void showMessage(const QString& text) = 0;

    // Runs the pending window events once.
    virtual void processPending() = 0;
    // Blocks the user for `ms` milliseconds while the windows keep painting.
    virtual void waitFor(int ms) = 0;
};

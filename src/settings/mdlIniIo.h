#pragma once

#include "formats/IniRecords.h"
#include "text/ErrorTable.h"

#include <QString>

#include <optional>

class SettingsWindows;

// The settings file: written from the windows at quit, read back into them at start-up. Each
// routine reports its own failures in a message box and never passes one on.
namespace mdlIniIo {

// Reads the file at `path` into the windows and applies the options. A missing file or a path
// that names no file ends the load silently with every default in force. Any other failure,
// in reading or in pushing a value into a control, stops the load at that step with the load's
// message and a line naming the copy that will be kept (keptNote); what was set before stays,
// and the options are not applied.
void LoadIni(SettingsWindows& windows, const QString& path);

// Writes the windows' settings to `path`. The file is replaced only once it has been written
// whole, so a failed save leaves the previous file as it was. The first save after a load of
// `path` that failed first keeps the file byte for byte as keptPath(path), replacing an older
// copy; when that cannot be done, the file is not overwritten. A failure shows the save's
// message; the caller carries on.
void SaveIni(SettingsWindows& windows, const QString& path);

// The records as the windows hold them now (the file's contents before encoding).
IniData collect(SettingsWindows& windows);

// Writes the file; the error of the step that failed, if any.
std::optional<AppError> writeFile(const QString& path, const QByteArray& bytes);

// The messages: "エラー Code:" n CR LF "内容:" description, and for the load a third line naming
// the routine.
QString loadMessage(const AppError& error);
// Where a settings file that failed to load is kept: beside it, with ".bak" added.
QString keptPath(const QString& path);
// The line a failed load adds to its message: the name under which the file will be kept.
QString keptNote(const QString& path);
// What a failed load of `path` shows: the load's message and the kept file's line.
QString loadFailedMessage(const AppError& error, const QString& path);
QString saveMessage(const AppError& error);

// Window positions are kept in 1/1440-inch units, 15 to a pixel.
inline constexpr int TwipsPerPixel = 15;
int32_t toTwips(int pixels);
int fromTwips(int32_t twips);

// A stored slider value narrowed to 16 bits and checked against the slider's ends (`low` the
// smaller end); Overflow when it does not fit 16 bits, InvalidPropertyValue outside the ends.
std::optional<AppError> checkSliderValue(int32_t value, int low, int high);
// A stored list position for a list of `count` items: -1 (nothing chosen) to count - 1.
std::optional<AppError> checkListPosition(int16_t position, int count);
// A stored check box state: 0 or 1.
std::optional<AppError> checkCheckState(int16_t state);

} // namespace mdlIniIo

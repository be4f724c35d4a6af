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
// that names no file ends the load silently with every default in force; first the temporary
// files an interrupted save left beside it are removed. A FIFO, a device or anything else that
// is not a regular file is never waited on: error 75. Any other failure,
// in reading or in pushing a value into a control, stops the load at that step with the load's
// message, a line naming the file and, for a regular file, one naming the copy that will be kept
// (keptNote); what was set before stays,
// and the options are not applied.
void LoadIni(SettingsWindows& windows, const QString& path);

// Writes the windows' settings to `path`. The file is replaced only once it has been written
// whole, so a failed save leaves the previous file as it was. Only a regular file (or a link
// to one, which writes the file it leads to) is replaced: a FIFO, a device or a link to one is
// refused with error 75 and left untouched, a file marked read-only with error 70. A failure
// shows the save's message; the caller carries on.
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
// What a failed load of `path` shows: the load's message, the file's line (fileLine) and, where
// the save will really keep a copy (`keeps`: a regular file), the kept file's line. A folder,
// a FIFO or a device is never copied, so its message promises no copy.
QString loadFailedMessage(const AppError& error, const QString& path, bool keeps);
QString saveMessage(const AppError& error);
// "ファイル:" and the settings file's path, the line the messages shown end with.
QString fileLine(const QString& path);
// What a failed save of `path` shows: the save's message and the file's line.
QString saveMessage(const AppError& error, const QString& path);

// Whether `name` in the settings file's folder is a temporary file that a save cut short (the
// program ended between writing it and putting it in place) left behind.
bool isLeftover(const QString& settingsName, const QString& name);
// Removes such files beside the settings file at `path`.
void removeLeftovers(const QString& path);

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

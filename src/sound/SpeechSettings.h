#pragma once

#include <QString>

class SpeechEngine;

// The voice choices, kept by the speech engines in their own settings file, speech.ini in the
// program's folder for its user (UserFolder::path; the board's settings file has a fixed format
// with no room for them): the engine chosen, and per engine its voice, rate, pitch and volume.
// Earlier versions kept the file in a folder "LumiBoard" of its own; the first use moves it over.
namespace SpeechSettings {

// The settings file in use; tests point it elsewhere with setFilePath (empty: the default).
QString filePath();
void setFilePath(const QString& path);

// Moves an earlier version's file to `newPath`, only while there is none there yet. True when it
// was moved.
bool moveOldFile(const QString& oldPath, const QString& newPath);

// The engine id chosen in the voice settings, empty when none was chosen.
QString chosenEngine();
void setChosenEngine(const QString& id);

// Gives the engine the voice, rate, pitch and volume saved for it (nothing when none were saved).
void apply(SpeechEngine& engine);
// Saves the engine's voice, rate, pitch and volume. False when the file could not be written.
bool save(const SpeechEngine& engine);

} // namespace SpeechSettings

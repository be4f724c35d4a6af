#pragma once

#include "formats/TapeCsv.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class SpeechEngine;
class TapeHost;

// The on-board announcements: the list read from the route's announcement file, the walk through
// it with the console's speech group, the chime before each announcement and the speech engine.
// Program-wide state on the user-interface thread; sound and speech fail silently.
namespace mdlM_Tape {

// Console start: creates the speech engine and sets the speech group available ("音合使用可")
// or not ("音合使用不可", disabled).
void TapeInit();

// Route set: reads folder + route + "tp.csv" into the list and, when speech is available,
// enables the group and its buttons. Any failure disables the group and shows nothing.
void TapeLoad(const QString& folder, const QString& route);

// A route set refused while the earlier route stays on the board: puts back what the last
// TapeLoad replaced (the list, the index, the readings, the group's and buttons' enabled state),
// so the announcements go on where they were. Nothing happens without a load to undo.
void TapeRestore();

// Next and previous announcement: move the index within 1..count, play the chime, speak.
void TapeNext();
void TapeBack();

// Speaks entry i (stopping what is still being spoken first).
void TapeSpeak(int32_t i);

void TapeStop();
// Opens the voice settings through the console ("音声の調節").
void TapeAdjust();

// The entry last announced, 0 before the first one after a load.
int32_t TapeIndex();
// Moves the index to entry i (0 to the count) without speaking: a timetable drive joining a trip
// goes on with the announcements from the stop it joins at.
void TapeSeek(int32_t i);
// Flags of entry i; 0 when i is below 1 or above the count.
int16_t TapeSoundFlag(int32_t i);
int16_t TapeStepFlag(int32_t i);

// Quit: drops the speech engine.
void TapeRelease();

// The list as it stands.
int32_t TapeCount();
TapeEntry TapeEntryAt(int32_t i);
bool TapeAvailable();

// The console (not owned); nullptr when there is none.
void setHost(TapeHost* host);
TapeHost* host();

// The engine in use, nullptr when there is none. The voice settings dialog may replace it.
SpeechEngine* engine();
void replaceEngine(std::unique_ptr<SpeechEngine> engine);

// How TapeInit creates the engine: by default the preferred engine of SpeechEngines.
// Tests install a scripted engine; nullptr returns to the default.
using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;
void setEngineFactory(EngineFactory factory);

// Back to the state before TapeInit (no list, no engine, no host), for tests.
void reset();

} // namespace mdlM_Tape

#pragma once

#include <QString>

#include <cstdint>

// Sound files on the four named slots "S1" to "S4". Each slot is one media device opened under the
// alias made of the executable's base name and the slot name (LB-120S1, ...), and holds at most
// one sound: a new sound on a slot closes the slot's earlier one. The program keeps no state of its
// own; every failure is silent. The commands go to MediaCommand::instance().
namespace mdlSndAPI {

// Plays `path` on `slot`. With `wait` nonzero the call returns when the sound has ended (the windows
// keep painting meanwhile) and then waits `pause` milliseconds more; otherwise it returns at once
// while the sound plays on. The type comes from the last three characters of the path (WAV, MP3,
// MID in any letter case). An empty path, a path that names no regular file, a hidden file or a
// path holding a double quote plays nothing and leaves the slot's sound alone; a file with another
// ending plays nothing but does close the slot.
void SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause);

// Closes the four slots, S1 to S4 in this order.
void SndCloseAll();

} // namespace mdlSndAPI

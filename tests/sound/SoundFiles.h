#pragma once

#include <QString>

// Small sound files made on the spot, so the tests need no sound files of their own.
namespace SoundFiles {

// A mono 16-bit sine tone of `ms` milliseconds.
bool writeToneWav(const QString& path, int ms, int frequency = 880);

// An MPEG-1 layer III stream of silent frames lasting about `ms` milliseconds.
bool writeSilentMp3(const QString& path, int ms);

// A standard MIDI file holding one piano note of `ms` milliseconds.
bool writeOneNoteMidi(const QString& path, int ms);

bool writeText(const QString& path, const QByteArray& bytes);

} // namespace SoundFiles

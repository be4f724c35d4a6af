#pragma once

#include <QString>

#include <functional>

// Whether the system has somewhere to play sound: a sound server or a sound card. Without one the
// sounds and the speech still run (silently, in real time), so every button keeps working; the
// user is told once why nothing is heard.
namespace AudioOutput {

// The line the speech settings window shows when there is no output.
inline QString missingText()
{
    return QStringLiteral("音声出力装置が見つかりません");
}

bool available();

// Writes one line to standard error when there is no output; only the first call of the process
// writes. Returns whether it wrote.
bool reportIfMissing();

// Writes one line to standard error saying why sounds are not heard; it is written once, and again
// only after soundsHeard() has said that sounds were heard in between. Returns whether it wrote.
bool reportUnheard(const QString& why);
// A sound has reached the sound server again.
void soundsHeard();

// Tests decide what available() says; nullptr returns to the real check.
void setProbe(std::function<bool()> probe);

} // namespace AudioOutput

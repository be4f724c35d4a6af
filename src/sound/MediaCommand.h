#pragma once

#include <QString>

// Result codes of the media-command layer. 0 is success; the others keep the numbers of the
// Windows multimedia command errors they stand for.
namespace MediaError {
constexpr int None = 0;
constexpr int UnrecognizedKeyword = 259;
constexpr int UnrecognizedCommand = 261;
constexpr int CannotLoadDriver = 266;  // the media module that plays this kind of sound is missing
constexpr int InvalidDeviceName = 263; // no device open under that alias, or an unknown device type
constexpr int FileNotFound = 275;
constexpr int DeviceNotReady = 276; // the file did not finish loading in time
constexpr int InvalidFile = 296;    // the file is there but cannot be played
} // namespace MediaError

// The multimedia command-string interface the sound slots talk to: one command string, one result
// code back. Commands stay Unicode, so a file name with any character reaches the player as the
// options hold it. The program uses QtMediaCommand; tests
// install a ScriptedMediaCommand that records what was sent.
class MediaCommand
{
public:
    virtual ~MediaCommand() = default;

    // Carries out one command such as `open "C:\snd\key.wav" type waveaudio alias boardS1 wait`.
    virtual int sendString(const QString& command) = 0;

    // The layer in use: the installed one, else the program's own QtMediaCommand (made on first use).
    static MediaCommand& instance();
    // Installs a layer (not owned); nullptr returns to the program's own.
    static void install(MediaCommand* layer);
};

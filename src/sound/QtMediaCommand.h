#pragma once

#include "sound/MediaCommand.h"

#include <QString>

#include <map>
#include <memory>

class SlotPlayer;

// The media-command layer over Qt Multimedia: one SlotPlayer per alias, so that aliases sound
// independently and at the same time. It understands
//   open "PATH" type waveaudio|mpegvideo|sequencer alias ALIAS [wait]
//   play ALIAS [from MS] [wait]
//   stop ALIAS [wait]
//   close ALIAS [wait]
// Verbs, keywords and aliases are matched without regard to letter case. Opening an alias that is
// already open replaces its sound. The device type is checked but the file's own content decides
// how it is decoded: WAV and MP3 through the gstreamer backend, MIDI through its fluidsynth decoder.
//
// A closed alias keeps its player and the decoded sound: opening the same, unchanged file on it
// again costs no new decoding, and its audio stream is still open, so the sound slots, which close
// and open their file at every play, start at once. Only another file is decoded anew.
//
// Commands that wait (open, and play with "wait") run a nested event loop that takes no input, so
// the windows keep painting. A waiting play ends when the sound has been heard to its end, when the
// alias is stopped or closed meanwhile, or at the latest a little after the sound's length.
class QtMediaCommand : public MediaCommand
{
public:
    QtMediaCommand();
    ~QtMediaCommand() override;
    QtMediaCommand(const QtMediaCommand&) = delete;
    QtMediaCommand& operator=(const QtMediaCommand&) = delete;

    int sendString(const QString& command) override;

    // What the layer holds, for tests and diagnostics.
    bool isOpen(const QString& alias) const;
    bool isPlaying(const QString& alias) const;
    QString fileOf(const QString& alias) const;
    int openCount() const;
    // How many files have been decoded since the layer was made.
    int decodeCount() const { return m_decodes; }

    // Picks the gstreamer backend unless the environment names one. It must run before the first
    // multimedia object of the process is made; the constructor calls it, and the program's start
    // may call it earlier.
    static void selectBackend();

    // How long an open may take to decode the file before it fails (milliseconds).
    static constexpr int LoadTimeoutMs = 10000;

private:
    struct Device;

    int open(const QString& path, const QString& type, const QString& alias);
    int play(const QString& alias, qint64 from, bool wait);
    int stop(const QString& alias);
    int close(const QString& alias);
    Device* find(const QString& alias) const;

    // Every alias ever opened, by alias in lower case; closed ones are kept for a later open.
    std::map<QString, std::unique_ptr<Device>> m_devices;
    int m_decodes = 0;
};

#pragma once

#include "sound/MediaCommand.h"

#include <QString>

#include <map>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The media-command layer over Qt Multimedia: one player with its own audio output per alias, so
// that aliases sound independently and at the same time. It understands
//   open "PATH" type waveaudio|mpegvideo|sequencer alias ALIAS [wait]
//   play ALIAS [from MS] [wait]
//   stop ALIAS [wait]
//   close ALIAS [wait]
// Verbs, keywords and aliases are matched without regard to letter case. Opening an alias that is
// already open replaces its sound. The device type is checked but the file's own content decides
// how it is decoded: WAV and MP3 through the gstreamer backend, MIDI through its fluidsynth decoder.
//
// Commands that wait (open, and play with "wait") run a nested event loop through UserWait, so the
// windows keep painting while no input is taken. A waiting play ends at the end of the sound, on a
// playback error, when the alias is closed meanwhile, when playback stalls, or at the latest a little
// after the sound's length; a file that never ends cannot hold the program.
class QtMediaCommand : public MediaCommand
{
public:
    QtMediaCommand();
    ~QtMediaCommand() override;
    QtMediaCommand(const QtMediaCommand&) = delete;
    QtMediaCommand& operator=(const QtMediaCommand&) = delete;

    int sendString(const QByteArray& command) override;

    // What the layer holds, for tests and diagnostics.
    bool isOpen(const QString& alias) const;
    bool isPlaying(const QString& alias) const;
    QString fileOf(const QString& alias) const;
    int openCount() const;

    // Picks the gstreamer backend unless the environment names one. It must run before the first
    // multimedia object of the process is made; the constructor calls it, and the program's start
    // may call it earlier.
    static void selectBackend();

    // How long an open may take to load the file before it fails, and how long playback may show no
    // progress before a waiting play gives up (milliseconds).
    static constexpr int LoadTimeoutMs = 10000;
    static constexpr int StallTimeoutMs = 5000;
    // A waiting play returns at the latest this long after the sound's length has passed.
    static constexpr int EndGraceMs = 3000;

private:
    struct Device;

    int open(const QString& path, const QString& type, const QString& alias);
    int play(const QString& alias, qint64 from, bool wait);
    int stop(const QString& alias);
    int close(const QString& alias);
    Device* find(const QString& alias) const;
    bool holds(const QString& key, const Device* device) const;

    std::map<QString, std::unique_ptr<Device>> m_devices; // by alias in lower case
};

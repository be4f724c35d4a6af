#pragma once

#include "sound/MediaCommand.h"
#include "sound/SoundServer.h"

#include <QString>

#include <map>
#include <memory>

class SlotPlayer;
struct PcmSound;

// The media-command layer: one device per alias, so that aliases sound independently and at the
// same time. It understands
//   open "PATH" type waveaudio|mpegvideo|sequencer alias ALIAS [wait]
//   play ALIAS [from MS] [wait]
//   stop ALIAS [wait]
//   close ALIAS [wait]
// Verbs, keywords and aliases are matched without regard to letter case. Opening an alias that is
// already open replaces its sound. The device type is checked but the file's own content decides
// how it is decoded.
//
// Sounds that libsndfile reads (WAV, MP3) are decoded at the open and kept, and every play of one is
// a low-latency stream of its own on the sound server (SoundServer): it starts at once, from the first
// after start-up on and after any pause, and a server that has started again meanwhile is found
// again at the next play. Other sounds (MIDI, and sounds of more than MaxDecodedBytes) are decoded by
// Qt Multimedia and played through a SlotPlayer.
//
// A closed alias keeps its sound: opening the same, unchanged file on it again costs no new decoding,
// so the sound slots, which close and open their file at every play, start at once. Only another
// file is decoded anew.
//
// A waiting play runs a nested event loop that takes no input, so the windows keep painting. It ends
// when the sound has been heard to its end, when the alias is stopped or closed meanwhile, or at the
// latest a little after the sound's length; a sound that cannot be heard (no sound server) returns
// at once, and standard error says why once.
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
    // The largest decoded sound kept for playing on the sound server (about 95 s of CD-quality
    // stereo); a longer one is played by Qt Multimedia.
    static constexpr qint64 MaxDecodedBytes = 16 * 1024 * 1024;

private:
    struct Device;

    int open(const QString& path, const QString& type, const QString& alias);
    int play(const QString& alias, qint64 from, bool wait);
    int stop(const QString& alias);
    int close(const QString& alias);
    Device* find(const QString& alias) const;
    void stopDevice(Device& device);
    int playDecoded(Device& device, qint64 from, bool wait);
    void playEnded(quint32 play);

    // Every alias ever opened, by alias in lower case; closed ones are kept for a later open.
    std::map<QString, std::unique_ptr<Device>> m_devices;
    int m_decodes = 0;
    SoundServer m_server;
};

#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// What the program asks of Qt Multimedia. It lives in a module of the program's own (lumi_media),
// loaded at its first use (MediaModule), so that a board whose sounds all go to the sound server
// never maps Qt Multimedia, its gstreamer backend or the libraries they bring. These classes are
// all the module and the program share: plain interfaces with no Qt meta-object of their own.

// One sound slot's player for the sounds the sound server is not given (MIDI, very long sounds):
// the file is decoded once at its load and played through a stream that stays open between plays.
class MediaSlotPlayback
{
public:
    virtual ~MediaSlotPlayback() = default;

    // Decodes the file; returns a MediaError code. The windows keep painting meanwhile, but no
    // input is taken. A load started again meanwhile (from a nested event) makes this one fail.
    virtual int load(const QString& path, int timeoutMs) = 0;
    // Lets go of the sound and the stream (a load still under way fails).
    virtual void release() = 0;
    // True when the loaded sound is this file as it is now (same name, size and time of change).
    virtual bool holds(const QString& path) const = 0;
    virtual QString path() const = 0;
    // False when there is no audio device to hear it on: the play then ends at once.
    virtual bool play(qint64 fromMs) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Called on the user-interface thread whenever a play has ended (end of sound, stopped, or the
    // stream failed).
    virtual void setEndedHandler(std::function<void()> handler) = 0;

    // How long after the last sample was handed to the stream the sound is taken as heard.
    static constexpr int DrainMarginMs = 10;
    // A stream idle this long is closed (a new one is made at the next play).
    static constexpr int IdleCloseMs = 5000;
    // A play that the stream does not finish within its length and this long is ended anyway.
    static constexpr int GuardMs = 3000;
};

// Plays one sound file at a time without blocking (speech where there is no sound server).
class MediaFilePlayback
{
public:
    virtual ~MediaFilePlayback() = default;

    virtual void play(const QString& path) = 0;
    // Stops and lets go of the file.
    virtual void stop() = 0;
    virtual void setVolume(double volume) = 0;
    // Called on the user-interface thread when the sound has ended or could not be played.
    virtual void setEndedHandler(std::function<void()> handler) = 0;
};

class MediaModuleInterface
{
public:
    virtual ~MediaModuleInterface() = default;

    // Whether Qt Multimedia knows an audio output device.
    virtual bool hasAudioOutput() = 0;
    virtual std::unique_ptr<MediaSlotPlayback> createSlotPlayer() = 0;
    virtual std::unique_ptr<MediaFilePlayback> createFilePlayer() = 0;
};

// The version at the end changes whenever the classes above do: a module built against other
// classes is refused when it is loaded.
#define LUMI_MEDIA_MODULE_IID "jp.kurumisha.LB-120.MediaModule/1"
Q_DECLARE_INTERFACE(MediaModuleInterface, LUMI_MEDIA_MODULE_IID)

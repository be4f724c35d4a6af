#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

#include "sound/SoundServer.h"

class MediaFilePlayback;
class QTemporaryFile;
struct PcmSound;

// Synthesised speech: 16-bit mono samples at a sample rate.
struct SpeechPcm
{
    QVector<int16_t> samples;
    int sampleRate = 0;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    // The largest absolute sample; 0 for silence.
    int peak() const;
    // The samples as a RIFF WAVE file.
    QByteArray toWav() const;
};

// Plays synthesised speech or a WAV file without blocking: play() returns at once, stop() cuts the
// sound off at once. One sound at a time; a new one replaces the old. The sound goes to the
// desktop's sound server as the sound slots' sounds do; only where there is none (or it refuses the
// sound) does Qt Multimedia play it (through the media module, loaded then), whose gstreamer
// pipeline costs the program some 15 MiB of memory from its first sound on.
class SpeechAudio : public QObject
{
    Q_OBJECT

public:
    explicit SpeechAudio(QObject* parent = nullptr);
    ~SpeechAudio() override;

    // False when the samples could not be written for the player.
    bool play(const SpeechPcm& pcm);
    bool playFile(const QString& wavPath);
    void stop();
    bool isPlaying() const { return m_playing; }

    void setVolume(double volume);
    double volume() const { return m_volume; }

signals:
    void playingChanged(bool playing);

private:
    void setPlaying(bool playing);
    // False when the media module is missing.
    bool ensurePlayer();
    // Starts the sound on the sound server, at the volume set; false when it cannot.
    bool playOnServer(PcmSound sound);
    bool playOnPlayer(const QString& wavPath);
    // Ends the play on the sound server, if one is under way, without waiting for its end.
    void cancelServerPlay();

    // Made at the first sound.
    std::unique_ptr<SoundServer> m_server;
    quint32 m_serverPlay = SoundServer::NoPlay;
    std::unique_ptr<MediaFilePlayback> m_player;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_playing = false;
    double m_volume = 1.0;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QTemporaryFile;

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

// Plays synthesised speech or a WAV file through Qt Multimedia without blocking: play() returns
// at once, stop() cuts the sound off at once. One sound at a time; a new one replaces the old.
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
    void ensurePlayer();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_playing = false;
    double m_volume = 1.0;
};

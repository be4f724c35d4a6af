#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

#include <cstdint>

// One stretch of sound in a recording: where it starts and ends (milliseconds).
struct Burst
{
    int startMs = 0;
    int endMs = 0;
    int lengthMs() const { return endMs - startMs; }
};

// Finds the bursts in 16-bit mono samples: 1 ms windows whose peak is above `threshold` are heard;
// heard windows less than `mergeGapMs` apart belong to one burst.
QList<Burst> findBursts(const int16_t* samples, qsizetype count, int rate, int threshold = 330, int mergeGapMs = 20);

// The samples of a PCM WAV file (16-bit; channels mixed to one), for the file's own bursts.
bool readWav(const QString& path, QList<int16_t>& samples, int& rate);

// Records what the tests' own sound server plays, through parec on the monitor of its null sink
// "cap" (PULSE_SERVER names the server). A short latency, so short sounds are not missed.
class SoundRecorder
{
public:
    static constexpr int Rate = 16000;

    ~SoundRecorder();

    // Starts parec and returns once the first samples have arrived, so what plays next is caught.
    bool start(QString* error);
    // Runs events until `count` bursts are in the recording, each followed by `quietMs` of silence,
    // or `timeoutMs` has passed; returns the bursts found.
    QList<Burst> waitForBursts(int count, int timeoutMs = 10000, int quietMs = 150);
    QList<Burst> bursts() const;
    int recordedMs() const { return int(m_pcm.size() / 2 * 1000 / Rate); }
    // Where in the recording a moment of clock() falls (milliseconds). Samples arrive late by the
    // recorder's own latency, which varies from read to read; the smallest lateness seen so far
    // stands for all, so two moments compare alike whatever was read between them.
    double recordingMsAt(qint64 clockNs) const { return double(clockNs) / 1e6 - m_leadMs; }
    const QElapsedTimer& clock() const { return m_clock; }

private:
    QProcess m_parec;
    QByteArray m_pcm;
    QElapsedTimer m_clock;
    double m_leadMs = 1e18;
};

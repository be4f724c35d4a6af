#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QAudioSink;

// One sound slot's player. The file is decoded once, when it is opened, and played through an audio
// stream that stays open between plays: a replay only rewinds, so it starts at once and is heard
// whole, also the first one after start-up. Without an audio device a play ends at once. A stream
// idle for a while is closed and a new one made at the next play.
class SlotPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SlotPlayer(QObject* parent = nullptr);
    ~SlotPlayer() override;
    SlotPlayer(const SlotPlayer&) = delete;
    SlotPlayer& operator=(const SlotPlayer&) = delete;

    // Decodes the file; returns a MediaError code. The windows keep painting meanwhile, but no input
    // is taken. A load started again while this one waits (from a nested event) makes this one fail.
    int load(const QString& path, int timeoutMs);
    // Lets go of the sound and the stream (a load still under way fails).
    void release();
    // True when the loaded sound is this file as it is now (same name, size and time of change).
    bool holds(const QString& path) const;
    // How many loads have begun.
    int loads() const { return m_loadGeneration; }
    QString path() const { return m_path; }

    // False when there is no audio device to hear it on: the play then ends at once.
    bool play(qint64 fromMs);
    void stop();
    bool isPlaying() const { return m_playing; }
    qint64 lengthMs() const;
    // The number of plays that have ended (end of sound, stopped, or the stream failed).
    int endings() const { return m_endings; }

    // How long after the last sample was handed to the stream the sound is taken as heard.
    static constexpr int DrainMarginMs = 10;
    // A stream idle this long is closed (a new one is made at the next play).
    static constexpr int IdleCloseMs = 5000;
    // A play that the stream does not finish within its length and this long is ended anyway.
    static constexpr int GuardMs = 3000;

signals:
    void ended();

private:
    class Feed;

    bool startStream();
    void servedEnd();
    void checkHeard();
    void finish();

    std::unique_ptr<Feed> m_feed;
    std::unique_ptr<QAudioSink> m_sink;
    QByteArray m_pcm;
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    bool m_playing = false;
    int m_endings = 0;
    int m_loadGeneration = 0;
    QTimer m_endTimer;   // the sound has been heard to its end
    QTimer m_guardTimer; // the stream did not finish the sound in time
    QTimer m_idleTimer;  // nothing played for a while: the stream closes
};

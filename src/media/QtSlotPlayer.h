#pragma once

#include "sound/MediaModuleInterface.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAudioSink;

// One sound slot's player on Qt Multimedia. The file is decoded once, when it is opened, and played
// through an audio stream that stays open between plays: a replay only rewinds, so it starts at once
// and is heard whole, also the first one after start-up. Without an audio device a play ends at
// once. A stream idle for a while is closed and a new one made at the next play.
class QtSlotPlayer : public QObject, public MediaSlotPlayback
{
    Q_OBJECT

public:
    explicit QtSlotPlayer(QObject* parent = nullptr);
    ~QtSlotPlayer() override;
    QtSlotPlayer(const QtSlotPlayer&) = delete;
    QtSlotPlayer& operator=(const QtSlotPlayer&) = delete;

    int load(const QString& path, int timeoutMs) override;
    void release() override;
    bool holds(const QString& path) const override;
    QString path() const override { return m_path; }

    bool play(qint64 fromMs) override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    void setEndedHandler(std::function<void()> handler) override { m_onEnded = std::move(handler); }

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
    int m_loadGeneration = 0;
    std::function<void()> m_onEnded;
    QTimer m_endTimer;   // the sound has been heard to its end
    QTimer m_guardTimer; // the stream did not finish the sound in time
    QTimer m_idleTimer;  // nothing played for a while: the stream closes
};

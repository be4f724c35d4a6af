#pragma once

#include "sound/MediaModuleInterface.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

// One sound file at a time through a QMediaPlayer, without blocking; the player is made at the
// first sound.
class QtFilePlayer : public QObject, public MediaFilePlayback
{
    Q_OBJECT

public:
    QtFilePlayer();
    ~QtFilePlayer() override;

    void play(const QString& path) override;
    void stop() override;
    void setVolume(double volume) override;
    void setEndedHandler(std::function<void()> handler) override { m_onEnded = std::move(handler); }

private:
    void ended();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    double m_volume = 1.0;
    std::function<void()> m_onEnded;
};

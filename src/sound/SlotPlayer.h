#pragma once

#include "sound/MediaModuleInterface.h"

#include <QObject>
#include <QString>

#include <memory>

// One sound slot's player for the sounds the sound server is not given (MIDI, very long sounds).
// The playing is done by the media module's player (MediaSlotPlayback), made at the first load;
// without the module a load fails with MediaError::CannotLoadDriver and nothing is played.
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
    // How many loads and releases have begun.
    int loads() const { return m_loads; }
    QString path() const;

    // False when there is no audio device to hear it on: the play then ends at once.
    bool play(qint64 fromMs);
    void stop();
    bool isPlaying() const;
    // The number of plays that have ended (end of sound, stopped, or the stream failed).
    int endings() const { return m_endings; }

    static constexpr int IdleCloseMs = MediaSlotPlayback::IdleCloseMs;
    static constexpr int GuardMs = MediaSlotPlayback::GuardMs;

signals:
    void ended();

private:
    std::unique_ptr<MediaSlotPlayback> m_player;
    int m_loads = 0;
    int m_endings = 0;
};

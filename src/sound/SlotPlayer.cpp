/*
 * Forwards a sound slot's calls to a player that the media module makes at the first load, while
 * keeping its own counts of loads and endings. Until that player exists, the queries answer as for
 * an empty slot.
 */
#include "sound/SlotPlayer.h"

#include "sound/MediaCommand.h"
#include "sound/MediaModule.h"

SlotPlayer::SlotPlayer(QObject* parent) : QObject(parent) {}

SlotPlayer::~SlotPlayer() = default;

int SlotPlayer::load(const QString& path, int timeoutMs)
{
    // Counted before anything can fail, so a load that ends in an error counts too.
    ++m_loads;
    if (!m_player) {
        MediaModuleInterface* module = MediaModule::get();
        if (!module)
            return MediaError::CannotLoadDriver;
        m_player = module->createSlotPlayer();
        m_player->setEndedHandler([this] {
            ++m_endings;
            emit ended();
        });
    }
    return m_player->load(path, timeoutMs);
}

void SlotPlayer::release()
{
    ++m_loads;
    if (m_player)
        m_player->release();
}

bool SlotPlayer::holds(const QString& path) const
{
    return m_player && m_player->holds(path);
}

QString SlotPlayer::path() const
{
    return m_player ? m_player->path() : QString();
}

// Without a player only the count of endings rises; ended() is not emitted.
bool SlotPlayer::play(qint64 fromMs)
{
    if (m_player)
        return m_player->play(fromMs);
    // Nothing loaded, nothing to hear: the play has ended already.
    ++m_endings;
    return false;
}

void SlotPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

bool SlotPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

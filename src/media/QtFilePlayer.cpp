/*
 * Plays a file through Qt's media player, which reports back by signals. play() builds the player
 * and its output once and reuses them; end of media, invalid media and errors lead to ended(),
 * which calls the handler if one is set.
 */
#include "QtFilePlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

QtFilePlayer::QtFilePlayer() = default;

QtFilePlayer::~QtFilePlayer()
{
    if (m_player)
        m_player->stop();
}

void QtFilePlayer::play(const QString& path)
{
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_output->setVolume(float(m_volume));
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                ended();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, &QtFilePlayer::ended);
    }
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void QtFilePlayer::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    // An empty source unloads the file, and the resulting status is not one that counts as an end.
    m_player->setSource(QUrl());
}

void QtFilePlayer::setVolume(double volume)
{
    // Kept for play(), as no output exists before the first sound.
    m_volume = volume;
    if (m_output)
        m_output->setVolume(float(m_volume));
}

void QtFilePlayer::ended()
{
    if (m_onEnded)
        m_onEnded();
}

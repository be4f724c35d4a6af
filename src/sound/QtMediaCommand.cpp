#include "sound/QtMediaCommand.h"

#include "text/Cp932.h"
#include "text/FileKind.h"
#include "text/UserWait.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QStringList>
#include <QUrl>

#include <optional>

struct QtMediaCommand::Device
{
    // The output is declared first so that the player, which refers to it, goes first.
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
    QString path;
    // Counts the ways a playback can end (end of media, an error, stopped); a waiting play returns
    // once it moves past the value it had when the play began.
    int endings = 0;
};

namespace {

// Splits a command into words; a word that begins with a double quote runs to the next double
// quote and loses both quotes. An unclosed quote makes the whole command unreadable.
std::optional<QStringList> splitCommand(const QString& command)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = command.size();
    while (i < n) {
        if (command[i].isSpace()) {
            ++i;
            continue;
        }
        if (command[i] == u'"') {
            const qsizetype end = command.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            words << command.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        qsizetype end = i;
        while (end < n && !command[end].isSpace())
            ++end;
        words << command.mid(i, end - i);
        i = end;
    }
    return words;
}

bool isKnownType(const QString& type)
{
    return type == u"waveaudio" || type == u"mpegvideo" || type == u"sequencer";
}

} // namespace

QtMediaCommand::QtMediaCommand()
{
    selectBackend();
}

QtMediaCommand::~QtMediaCommand()
{
    for (auto& [key, device] : m_devices)
        device->player->stop();
}

void QtMediaCommand::selectBackend()
{
    // Qt's ffmpeg backend crashes where there is no audio device; gstreamer falls back to a silent sink.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

int QtMediaCommand::sendString(const QByteArray& command)
{
    const std::optional<QStringList> parsed = splitCommand(Cp932::toUnicode(command));
    if (!parsed || parsed->isEmpty())
        return parsed ? MediaError::UnrecognizedCommand : MediaError::UnrecognizedKeyword;
    const QStringList& words = *parsed;
    const QString verb = words[0].toLower();

    if (verb == u"open") {
        if (words.size() < 2)
            return MediaError::UnrecognizedKeyword;
        QString type;
        QString alias;
        for (qsizetype i = 2; i < words.size(); ++i) {
            const QString keyword = words[i].toLower();
            if (keyword == u"wait")
                continue; // an open always finishes loading before it returns
            if ((keyword == u"type" || keyword == u"alias") && i + 1 < words.size()) {
                (keyword == u"type" ? type : alias) = words[++i];
                continue;
            }
            return MediaError::UnrecognizedKeyword;
        }
        if (alias.isEmpty())
            return MediaError::UnrecognizedKeyword;
        return open(words[1], type.toLower(), alias);
    }

    if (verb != u"play" && verb != u"stop" && verb != u"close")
        return MediaError::UnrecognizedCommand;
    if (words.size() < 2)
        return MediaError::UnrecognizedKeyword;
    const QString& alias = words[1];
    bool wait = false;
    std::optional<qint64> from;
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString keyword = words[i].toLower();
        if (keyword == u"wait") {
            wait = true;
            continue;
        }
        if (verb == u"play" && keyword == u"from" && i + 1 < words.size()) {
            bool ok = false;
            from = words[++i].toLongLong(&ok);
            if (ok && *from >= 0)
                continue;
        }
        return MediaError::UnrecognizedKeyword;
    }
    if (verb == u"play")
        return play(alias, from.value_or(-1), wait);
    if (verb == u"stop")
        return stop(alias);
    return close(alias);
}

int QtMediaCommand::open(const QString& path, const QString& type, const QString& alias)
{
    if (!type.isEmpty() && !isKnownType(type))
        return MediaError::InvalidDeviceName;
    // Only a regular file is handed to the player, which would wait for ever on a FIFO.
    const QFileInfo info(path);
    if (FileKind::of(path) != FileKind::Kind::Regular)
        return MediaError::FileNotFound;

    // Opening an alias again replaces its sound.
    close(alias);

    auto owned = std::make_unique<Device>();
    Device* device = owned.get();
    device->path = info.absoluteFilePath();
    device->output = std::make_unique<QAudioOutput>();
    device->player = std::make_unique<QMediaPlayer>();
    device->player->setAudioOutput(device->output.get());
    QMediaPlayer* player = device->player.get();
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [device](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            ++device->endings;
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [device] { ++device->endings; });
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [device](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            ++device->endings;
    });

    const QString key = alias.toLower();
    m_devices[key] = std::move(owned);
    player->setSource(QUrl::fromLocalFile(device->path));

    // The result must say whether the file can be played, so the load is awaited. Events run
    // meanwhile, and the alias may be closed or replaced by them.
    QElapsedTimer clock;
    clock.start();
    const auto settled = [&] {
        if (!holds(key, device))
            return true;
        const QMediaPlayer::MediaStatus status = player->mediaStatus();
        return player->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
               status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
               status == QMediaPlayer::BufferingMedia || clock.elapsed() > LoadTimeoutMs;
    };
    UserWait::waitUntil(settled);

    if (!holds(key, device))
        return MediaError::DeviceNotReady;
    const QMediaPlayer::MediaStatus status = player->mediaStatus();
    if (player->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia) {
        m_devices.erase(key);
        return MediaError::InvalidFile;
    }
    if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia &&
        status != QMediaPlayer::BufferingMedia) {
        m_devices.erase(key);
        return MediaError::DeviceNotReady;
    }
    return MediaError::None;
}

int QtMediaCommand::play(const QString& alias, qint64 from, bool wait)
{
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    QMediaPlayer* player = device->player.get();
    if (from >= 0)
        player->setPosition(from);
    const int endingsBefore = device->endings;
    player->play();
    if (!wait)
        return MediaError::None;

    const QString key = alias.toLower();
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 lastPosition = player->position();
    const auto ended = [&] {
        if (!holds(key, device))
            return true;
        if (device->endings != endingsBefore || player->playbackState() != QMediaPlayer::PlayingState)
            return true;
        const qint64 position = player->position();
        if (position != lastPosition) {
            lastPosition = position;
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > StallTimeoutMs) {
            return true;
        }
        const qint64 length = player->duration();
        return length > 0 && clock.elapsed() > length - std::max<qint64>(from, 0) + EndGraceMs;
    };
    UserWait::waitUntil(ended);
    return MediaError::None;
}

int QtMediaCommand::stop(const QString& alias)
{
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    device->player->stop();
    return MediaError::None;
}

int QtMediaCommand::close(const QString& alias)
{
    const auto it = m_devices.find(alias.toLower());
    if (it == m_devices.end())
        return MediaError::InvalidDeviceName;
    // Out of the table first: a wait running further up the stack then sees the alias gone.
    std::unique_ptr<Device> device = std::move(it->second);
    m_devices.erase(it);
    device->player->stop();
    return MediaError::None;
}

QtMediaCommand::Device* QtMediaCommand::find(const QString& alias) const
{
    const auto it = m_devices.find(alias.toLower());
    return it == m_devices.end() ? nullptr : it->second.get();
}

bool QtMediaCommand::holds(const QString& key, const Device* device) const
{
    const auto it = m_devices.find(key);
    return it != m_devices.end() && it->second.get() == device;
}

bool QtMediaCommand::isOpen(const QString& alias) const
{
    return find(alias) != nullptr;
}

bool QtMediaCommand::isPlaying(const QString& alias) const
{
    const Device* device = find(alias);
    return device && device->player->playbackState() == QMediaPlayer::PlayingState;
}

QString QtMediaCommand::fileOf(const QString& alias) const
{
    const Device* device = find(alias);
    return device ? device->path : QString();
}

int QtMediaCommand::openCount() const
{
    return int(m_devices.size());
}

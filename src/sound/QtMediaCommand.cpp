#include "sound/QtMediaCommand.h"

#include "files/FileKind.h"
#include "sound/AudioOutput.h"
#include "sound/PcmSound.h"
#include "sound/SlotPlayer.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <optional>

struct QtMediaCommand::Device
{
    bool open = false;
    // A sound played on the sound server: decoded, with the file it came from as it was then.
    std::optional<PcmSound> sound;
    QString path;
    qint64 size = -1;
    QDateTime modified;
    quint32 playing = SoundServer::NoPlay;
    // Other sounds play here; made at the first such sound.
    std::unique_ptr<SlotPlayer> player;

    bool holdsDecoded(const QFileInfo& info) const
    {
        return sound && info.absoluteFilePath() == path && info.size() == size && info.lastModified() == modified;
    }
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
    // The server's news arrives on its own thread and is taken up here, between events.
    QObject::connect(&m_server, &SoundServer::ended, &m_server, [this](quint32 play) { playEnded(play); });
}

QtMediaCommand::~QtMediaCommand()
{
    for (auto& [key, device] : m_devices)
        stopDevice(*device);
    // Destroying a player's audio stream runs pending events; a command they send meanwhile finds
    // no alias instead of a half-destroyed table.
    std::map<QString, std::unique_ptr<Device>> devices;
    devices.swap(m_devices);
    while (!devices.empty())
        devices.erase(devices.begin());
}

void QtMediaCommand::selectBackend()
{
    // Qt's ffmpeg backend crashes where there is no audio device; gstreamer decodes everything here.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

int QtMediaCommand::sendString(const QString& command)
{
    const std::optional<QStringList> parsed = splitCommand(command);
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
    if (FileKind::of(path) != FileKind::Kind::Regular)
        return MediaError::FileNotFound;

    std::unique_ptr<Device>& slot = m_devices[alias.toLower()];
    if (!slot)
        slot = std::make_unique<Device>();
    Device& device = *slot;
    // Opening an alias again replaces its sound; the same unchanged file needs no decoding.
    stopDevice(device);
    const QFileInfo info(path);
    if (device.holdsDecoded(info) || (!device.sound && device.player && device.player->holds(path))) {
        device.open = true;
        return MediaError::None;
    }
    device.open = false;
    ++m_decodes;
    // The slot's earlier sound goes before the new one is decoded, so a slot holds one at a time.
    device.sound.reset();
    device.sound = PcmSound::decode(path, MaxDecodedBytes);
    if (device.sound) {
        if (device.player)
            device.player->release();
        device.path = info.absoluteFilePath();
        device.size = info.size();
        device.modified = info.lastModified();
        device.open = true;
        return MediaError::None;
    }

    if (!device.player)
        device.player = std::make_unique<SlotPlayer>();
    const int load = device.player->loads() + 1;
    const int result = device.player->load(path, LoadTimeoutMs);
    // An open of the alias made by a nested event while this one decoded has the last word.
    if (device.player->loads() == load)
        device.open = result == MediaError::None;
    return result;
}

int QtMediaCommand::play(const QString& alias, qint64 from, bool wait)
{
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    if (!device->sound) {
        SlotPlayer* player = device->player.get();
        const int endingsBefore = player->endings();
        if (!player->play(std::max<qint64>(from, 0)))
            AudioOutput::reportUnheard(QStringLiteral("sounds are not heard: there is no audio output device"));
        if (!wait)
            return MediaError::None;

        // Ends with this play's sound, or when the alias is stopped, closed or opened anew meanwhile
        // (all of which end the play). Events run meanwhile, input excepted.
        QEventLoop loop;
        QObject::connect(player, &SlotPlayer::ended, &loop, &QEventLoop::quit);
        while (player->endings() == endingsBefore)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return MediaError::None;
    }

    return playDecoded(*device, from, wait);
}

int QtMediaCommand::playDecoded(Device& device, qint64 from, bool wait)
{
    // A play cuts the alias's earlier one.
    stopDevice(device);
    PcmSound sound = *device.sound;
    // A play from a later point: the sound from that frame on (a shared copy when from 0).
    const qint64 skip = std::clamp<qint64>(from * sound.rate / 1000, 0, sound.frames()) * 2 * sound.channels;
    if (skip > 0)
        sound.pcm = sound.pcm.mid(skip);
    const quint32 play =
        sound.pcm.isEmpty() ? SoundServer::NoPlay : m_server.play(sound, QFileInfo(device.path).fileName());
    // A sound that cannot be heard holds nothing up: a waiting play returns at once.
    if (play == SoundServer::NoPlay) {
        if (!sound.pcm.isEmpty())
            AudioOutput::reportUnheard(QStringLiteral("sounds are not heard: ") + m_server.error());
        return MediaError::None;
    }
    AudioOutput::soundsHeard();
    device.playing = play;
    if (!wait)
        return MediaError::None;

    // Ends when the server says the sound has been played (or its stream failed, as when the server
    // goes), when the alias is stopped, closed or played anew meanwhile, or a while after the
    // sound's length whatever happens. Events run meanwhile, input excepted.
    QEventLoop loop;
    QObject::connect(&m_server, &SoundServer::ended, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    bool late = false;
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        late = true;
        loop.quit();
    });
    guard.start(int(std::min<qint64>(sound.lengthMs() + SlotPlayer::GuardMs, INT_MAX)));
    while (device.playing == play && !late)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (device.playing == play)
        stopDevice(device);
    return MediaError::None;
}

void QtMediaCommand::stopDevice(Device& device)
{
    if (device.playing != SoundServer::NoPlay) {
        m_server.cancel(device.playing);
        device.playing = SoundServer::NoPlay;
    }
    if (device.player)
        device.player->stop();
}

void QtMediaCommand::playEnded(quint32 play)
{
    for (auto& [key, device] : m_devices) {
        if (device->playing == play)
            device->playing = SoundServer::NoPlay;
    }
}

int QtMediaCommand::stop(const QString& alias)
{
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    stopDevice(*device);
    return MediaError::None;
}

int QtMediaCommand::close(const QString& alias)
{
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    stopDevice(*device);
    device->open = false;
    return MediaError::None;
}

QtMediaCommand::Device* QtMediaCommand::find(const QString& alias) const
{
    const auto it = m_devices.find(alias.toLower());
    return it == m_devices.end() || !it->second->open ? nullptr : it->second.get();
}

bool QtMediaCommand::isOpen(const QString& alias) const
{
    return find(alias) != nullptr;
}

bool QtMediaCommand::isPlaying(const QString& alias) const
{
    const Device* device = find(alias);
    if (!device)
        return false;
    return device->sound ? device->playing != SoundServer::NoPlay : device->player->isPlaying();
}

QString QtMediaCommand::fileOf(const QString& alias) const
{
    const Device* device = find(alias);
    if (!device)
        return {};
    return device->sound ? device->path : device->player->path();
}

int QtMediaCommand::openCount() const
{
    return int(std::count_if(m_devices.begin(), m_devices.end(), [](const auto& entry) { return entry.second->open; }));
}

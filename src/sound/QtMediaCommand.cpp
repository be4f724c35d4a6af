#include "sound/QtMediaCommand.h"

#include "sound/SlotPlayer.h"
#include "text/FileKind.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>

struct QtMediaCommand::Device
{
    std::unique_ptr<SlotPlayer> player = std::make_unique<SlotPlayer>();
    bool open = false;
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
    device.player->stop();
    if (device.player->holds(path)) {
        device.open = true;
        return MediaError::None;
    }
    device.open = false;
    ++m_decodes;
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
    SlotPlayer* player = device->player.get();
    const int endingsBefore = player->endings();
    player->play(std::max<qint64>(from, 0));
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
    Device* device = find(alias);
    if (!device)
        return MediaError::InvalidDeviceName;
    device->player->stop();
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
    return device && device->player->isPlaying();
}

QString QtMediaCommand::fileOf(const QString& alias) const
{
    const Device* device = find(alias);
    return device ? device->player->path() : QString();
}

int QtMediaCommand::openCount() const
{
    return int(std::count_if(m_devices.begin(), m_devices.end(), [](const auto& entry) { return entry.second->open; }));
}

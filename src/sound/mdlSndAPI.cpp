#include "sound/mdlSndAPI.h"

#include "clock/UserWait.h"
#include "sound/MediaCommand.h"
#include "text/AppInfo.h"

#include <QFileInfo>

namespace {

int send(const QString& command)
{
    return MediaCommand::instance().sendString(command);
}

// The type part of the open command for the path's last three characters; empty for any other ending.
QString typePart(const QString& path)
{
    const QString ending = path.right(3).toUpper().trimmed();
    if (ending == u"WAV")
        return QStringLiteral(" type waveaudio alias ");
    if (ending == u"MP3")
        return QStringLiteral(" type mpegvideo alias ");
    if (ending == u"MID")
        return QStringLiteral(" type sequencer alias ");
    return {};
}

bool isPlayableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The path goes into the open command between double quotes; one inside it would end the path
    // early and turn the rest of it into command words.
    if (path.contains(u'"'))
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace

namespace mdlSndAPI {

void SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause)
{
    if (!isPlayableFile(path))
        return;
    const QString alias = AppInfo::exeBaseName() + slot;
    send(QStringLiteral("close ") + alias);

    const QString type = typePart(path);
    if (type.isEmpty())
        return;
    if (send(QStringLiteral("open \"") + path + u'"' + type + alias + QStringLiteral(" wait")) != 0)
        return;

    if (wait != 0) {
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0 wait"));
        UserWait::waitFor(pause);
    } else {
        send(QStringLiteral("stop ") + alias);
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0"));
    }
}

void SndCloseAll()
{
    const QString base = AppInfo::exeBaseName();
    for (const char* slot : {"S1", "S2", "S3", "S4"})
        send(QStringLiteral("close ") + base + QLatin1String(slot));
}

} // namespace mdlSndAPI

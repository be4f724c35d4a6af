/*
 * Stores the voice choices in an INI file, with the key "engine" at the top level and a group per
 * engine id beside it, such as qt/rate. Each access opens its own QSettings through open, which
 * first brings over an old file unless setFilePath has named another path. apply and save mirror
 * each other and touch only what the engine's features allow.
 */
#include "sound/SpeechSettings.h"

#include "sound/SpeechEngine.h"
#include "userdir/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace SpeechSettings {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

// Where earlier versions kept the voice choices, in a folder of their own.
QString oldFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/LumiBoard/speech.ini");
}

QSettings open()
{
    // Must come before any write to the new file, since moveOldFile gives up once that exists.
    if (overridePath().isEmpty())
        moveOldFile(oldFilePath(), filePath());
    // QSettings cannot be copied, so it is returned as an unnamed temporary.
    return QSettings(filePath(), QSettings::IniFormat);
}

} // namespace

QString filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return UserFolder::path() + QStringLiteral("/speech.ini");
}

void setFilePath(const QString& path)
{
    overridePath() = path;
}

bool moveOldFile(const QString& oldPath, const QString& newPath)
{
    if (QFileInfo::exists(newPath) || !QFileInfo(oldPath).isFile())
        return false;
    const QString folder = QFileInfo(newPath).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::rename(oldPath, newPath))
        return false;
    // The old folder held nothing else of ours; it goes when it is empty now.
    QDir().rmdir(QFileInfo(oldPath).absolutePath());
    return true;
}

QString chosenEngine()
{
    return open().value(QStringLiteral("engine")).toString();
}

void setChosenEngine(const QString& id)
{
    QSettings s = open();
    s.setValue(QStringLiteral("engine"), id);
}

void apply(SpeechEngine& engine)
{
    QSettings s = open();
    s.beginGroup(engine.id());
    const SpeechEngine::Features f = engine.features();
    // A missing key leaves the engine's own value alone; reading it anyway would give 0 for the
    // numbers and an empty voice name.
    if (f.voice && s.contains(QStringLiteral("voice")))
        engine.setVoice(s.value(QStringLiteral("voice")).toString());
    if (f.rate && s.contains(QStringLiteral("rate")))
        engine.setRate(s.value(QStringLiteral("rate")).toDouble());
    if (f.pitch && s.contains(QStringLiteral("pitch")))
        engine.setPitch(s.value(QStringLiteral("pitch")).toDouble());
    if (f.volume && s.contains(QStringLiteral("volume")))
        engine.setVolume(s.value(QStringLiteral("volume")).toDouble());
}

bool save(const SpeechEngine& engine)
{
    QSettings s = open();
    s.beginGroup(engine.id());
    const SpeechEngine::Features f = engine.features();
    if (f.voice)
        s.setValue(QStringLiteral("voice"), engine.voice());
    if (f.rate)
        s.setValue(QStringLiteral("rate"), engine.rate());
    if (f.pitch)
        s.setValue(QStringLiteral("pitch"), engine.pitch());
    if (f.volume)
        s.setValue(QStringLiteral("volume"), engine.volume());
    s.endGroup();
    // Writes now, so that status can tell of a failed write; left to the destructor, it would come
    // after the result is returned.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace SpeechSettings

#include "sound/SpeechSettings.h"

#include "sound/SpeechEngine.h"

#include <QSettings>
#include <QStandardPaths>

namespace SpeechSettings {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

QSettings open()
{
    return QSettings(filePath(), QSettings::IniFormat);
}

} // namespace

QString filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/LumiBoard/speech.ini");
}

void setFilePath(const QString& path)
{
    overridePath() = path;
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
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace SpeechSettings

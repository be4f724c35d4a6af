#include "sound/mdlM_Tape.h"

#include "sound/SpeechEngine.h"
#include "sound/SpeechEngines.h"
#include "sound/SpeechReadings.h"
#include "sound/TapeHost.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QList>

#include <optional>

namespace mdlM_Tape {

namespace {

const QString NoSpeechSystem = QStringLiteral("Windows Vista");

// What a load replaces, kept so that a refused route set can put it back.
struct Loaded
{
    QList<TapeEntry> entries;
    int32_t index = 0;
    SpeechReadings readings;
    bool groupEnabled = false;
    bool buttonsEnabled = false;
};

struct Tape
{
    QList<TapeEntry> entries; // entry i is entries[i - 1]
    int32_t index = 0;
    bool available = false;
    std::optional<Loaded> beforeLoad;
    std::unique_ptr<SpeechEngine> engine;
    TapeHost* host = nullptr;
    EngineFactory factory;
    SpeechReadings readings;
};

Tape& tape()
{
    static Tape instance;
    return instance;
}

QString systemName()
{
    return tape().host ? tape().host->systemName() : QString();
}

void setGroupEnabled(bool enabled)
{
    if (tape().host)
        tape().host->setGroupEnabled(enabled);
}

bool validEntry(int32_t i)
{
    return i >= 1 && i <= tape().entries.size();
}

// txtSelectSound(4), (5), (6) for sound flags 1, 2, 3; empty (no chime) for any other flag.
QString chimeForFlag(int16_t flag)
{
    if (flag < 1 || flag > 3 || !tape().host)
        return {};
    return tape().host->soundFile(3 + flag);
}

// An empty path plays nothing and leaves the slot's sound alone.
void playChime(const QString& path, const QString& slot)
{
    const int16_t wait = tape().host && tape().host->waitForChime() ? 1 : 0;
    mdlSndAPI::SndPlay(path, slot, wait, 0);
}

} // namespace

void TapeInit()
{
    Tape& t = tape();
    if (systemName() != NoSpeechSystem) {
        t.engine = t.factory ? t.factory() : SpeechEngines::createPreferred();
        if (t.engine) {
            setGroupEnabled(true);
            if (t.host)
                t.host->setGroupCaption(QStringLiteral("音合使用可"));
            t.available = true;
            return;
        }
    }
    t.available = false;
    if (t.host) {
        t.host->setGroupCaption(QStringLiteral("音合使用不可"));
        t.host->setGroupEnabled(false);
    }
}

void TapeLoad(const QString& folder, const QString& route)
{
    Tape& t = tape();
    // Kept before anything can change (the lists share their data until then).
    t.beforeLoad =
        Loaded{t.entries, t.index, t.readings, t.host && t.host->groupEnabled(), t.host && t.host->buttonsEnabled()};
    if (systemName() == NoSpeechSystem)
        return;

    // The program's readings, then the user's own beside the announcement files, which win.
    t.readings.clear();
    t.readings.addFile(SpeechReadings::shippedFile());
    t.readings.addFile(SpeechReadings::userFile(folder));

    const QString path = TapeCsv::findFile(folder, route);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        setGroupEnabled(false);
        return;
    }
    const QByteArray bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk) {
        setGroupEnabled(false);
        return;
    }

    // A new list of one empty entry per line, filled record by record; a failed record leaves
    // the entries read before it, and the index at the record that failed.
    const TapeCsv::Result result = TapeCsv::parse(bytes);
    t.entries = QList<TapeEntry>(result.lineCount);
    for (qsizetype i = 0; i < result.entries.size(); ++i)
        t.entries[i] = result.entries[i];
    if (!result.ok) {
        t.index = static_cast<int32_t>(std::min(result.entries.size() + 1, result.lineCount));
        setGroupEnabled(false);
        return;
    }

    if (t.available && t.host) {
        t.host->setGroupEnabled(true);
        t.host->setButtonsEnabled(true);
    }
    t.index = 0;
}

void TapeRestore()
{
    Tape& t = tape();
    if (!t.beforeLoad)
        return;
    Loaded before = std::move(*t.beforeLoad);
    t.beforeLoad.reset();
    t.entries = std::move(before.entries);
    t.index = before.index;
    t.readings = std::move(before.readings);
    if (t.host) {
        t.host->setGroupEnabled(before.groupEnabled);
        t.host->setButtonsEnabled(before.buttonsEnabled);
    }
}

void TapeNext()
{
    Tape& t = tape();
    const int32_t count = TapeCount();
    ++t.index;
    if (t.index > count) {
        t.index = count;
        return;
    }
    QString chime;
    if (t.host && t.host->alwaysPlayChime())
        chime = t.host->soundFile(3);
    else
        chime = chimeForFlag(TapeSoundFlag(t.index));
    playChime(chime, QStringLiteral("S3"));
    TapeSpeak(t.index);
}

void TapeBack()
{
    Tape& t = tape();
    --t.index;
    if (t.index < 1) {
        t.index = 1;
        return;
    }
    playChime(chimeForFlag(TapeSoundFlag(t.index)), QStringLiteral("S2"));
    TapeSpeak(t.index);
}

void TapeSpeak(int32_t i)
{
    SpeechEngine* e = tape().engine.get();
    if (!e)
        return;
    e->stop();
    if (!validEntry(i))
        return;
    e->speak(tape().readings.apply(tape().entries[i - 1].text));
    if (e->state() == SpeechEngine::StateStopNow)
        e->stop();
}

void TapeStop()
{
    if (SpeechEngine* e = tape().engine.get())
        e->stop();
}

void TapeAdjust()
{
    if (tape().host)
        tape().host->showVoiceSettings(QStringLiteral("音声の調節"));
}

int32_t TapeIndex()
{
    return tape().index;
}

int16_t TapeSoundFlag(int32_t i)
{
    return validEntry(i) ? tape().entries[i - 1].soundFlag : 0;
}

int16_t TapeStepFlag(int32_t i)
{
    return validEntry(i) ? tape().entries[i - 1].stepFlag : 0;
}

void TapeRelease()
{
    Tape& t = tape();
    if (t.engine)
        t.engine->stop();
    t.engine.reset();
}

int32_t TapeCount()
{
    return static_cast<int32_t>(tape().entries.size());
}

TapeEntry TapeEntryAt(int32_t i)
{
    return validEntry(i) ? tape().entries[i - 1] : TapeEntry{};
}

bool TapeAvailable()
{
    return tape().available;
}

void setHost(TapeHost* host)
{
    tape().host = host;
}

TapeHost* host()
{
    return tape().host;
}

SpeechEngine* engine()
{
    return tape().engine.get();
}

void replaceEngine(std::unique_ptr<SpeechEngine> engine)
{
    Tape& t = tape();
    if (t.engine)
        t.engine->stop();
    t.engine = std::move(engine);
}

void setEngineFactory(EngineFactory factory)
{
    tape().factory = std::move(factory);
}

void reset()
{
    Tape& t = tape();
    TapeRelease();
    t.entries.clear();
    t.readings.clear();
    t.index = 0;
    t.beforeLoad.reset();
    t.available = false;
    t.host = nullptr;
    t.factory = nullptr;
}

} // namespace mdlM_Tape

#include "sound/mdlM_Tape.h"

#include "sound/SpeechEngine.h"
#include "sound/SpeechEngines.h"
#include "sound/SpeechReadings.h"
#include "sound/TapeHost.h"
#include "sound/mdlSndAPI.h"

#include "files/FileKind.h"
#include "text/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>
#include <optional>

namespace mdlM_Tape {

namespace {

const QString NoSpeechSystem = QStringLiteral("Windows Vista");

// What a load replaces, kept so that a refused route set can put it back.
struct Loaded
{
    QList<TapeEntry> entries;
    int32_t count = 0;
    int32_t index = 0;
    QString toolTip;
    SpeechReadings readings;
    bool groupEnabled = false;
    bool buttonsEnabled = false;
};

struct Tape
{
    // Entry i is entries[i - 1]. A file that failed part-way counts all its lines, of which only
    // those read before the failure are kept: the entries after them are empty.
    QList<TapeEntry> entries;
    int32_t count = 0;
    int32_t index = 0;
    QString toolTip; // the group's, as last set
    bool available = false;
    QString unavailable; // why speech cannot be used, while it cannot
    bool unavailableReported = false;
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
    return i >= 1 && i <= tape().count;
}

const TapeEntry& entryAt(int32_t i)
{
    static const TapeEntry empty;
    return i >= 1 && i <= tape().entries.size() ? tape().entries[i - 1] : empty;
}

// The group's tool tip says why the route has no announcements; empty after a good load.
void setToolTip(const QString& text)
{
    tape().toolTip = text;
    if (tape().host)
        tape().host->setGroupToolTip(text);
}

// While speech cannot be used at all, the tool tip keeps saying why, whatever the file.
void refuse(const QString& why)
{
    setGroupEnabled(false);
    setToolTip(tape().unavailable.isEmpty() ? why : tape().unavailable);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Reads the whole file, which must be a regular file of at most TapeCsv::MaxFileBytes; the
// reason it cannot be read otherwise.
std::optional<QByteArray> readTapeFile(const QString& path, QString& why)
{
    QFile file(path);
    if (FileKind::openForReading(file)) {
        why = QStringLiteral("アナウンスファイル %1 を開けません。").arg(shown(path));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(TapeCsv::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        why = QStringLiteral("アナウンスファイル %1 を読めません。").arg(shown(path));
        return std::nullopt;
    }
    if (bytes.size() > TapeCsv::MaxFileBytes) {
        why = QStringLiteral("アナウンスファイル %1 は大きすぎます（%2 MiB まで）。")
                  .arg(shown(path))
                  .arg(TapeCsv::MaxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    return bytes;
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
    QString why;
    if (systemName() != NoSpeechSystem) {
        t.engine = t.factory ? t.factory() : SpeechEngines::createPreferred(&why);
        if (t.engine) {
            setGroupEnabled(true);
            if (t.host)
                t.host->setGroupCaption(QStringLiteral("音合使用可"));
            t.available = true;
            t.unavailable.clear();
            return;
        }
        if (why.isEmpty())
            why = QStringLiteral("音声合成エンジンを作れません");
    } else {
        why = QStringLiteral("このシステムでは音声合成を使いません");
    }
    t.available = false;
    t.unavailable = QStringLiteral("音声合成を使用できません: ") + why;
    if (t.host) {
        t.host->setGroupCaption(QStringLiteral("音合使用不可"));
        t.host->setGroupEnabled(false);
    }
    setToolTip(t.unavailable);
    // Once a run: the group's tool tip says it too, but a user who started the program from a
    // terminal sees it there without hovering over a disabled group.
    if (!t.unavailableReported) {
        t.unavailableReported = true;
        const QString line = AppInfo::exeBaseName() + QStringLiteral(": ") + t.unavailable + QLatin1Char('\n');
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
}

void TapeLoad(const QString& folder, const QString& route)
{
    Tape& t = tape();
    // Kept before anything can change (the lists share their data until then).
    t.beforeLoad = Loaded{t.entries,
                          t.count,
                          t.index,
                          t.toolTip,
                          t.readings,
                          t.host && t.host->groupEnabled(),
                          t.host && t.host->buttonsEnabled()};
    if (systemName() == NoSpeechSystem)
        return;

    // The program's readings, then the user's own beside the announcement files, which win.
    t.readings.clear();
    t.readings.addFile(SpeechReadings::shippedFile());
    t.readings.addFile(SpeechReadings::userFile(folder));

    const QString path = TapeCsv::findFile(folder, route);
    if (path.isEmpty()) {
        const QString wanted = folder + route + QStringLiteral("tp.csv");
        switch (FileKind::of(wanted)) {
        case FileKind::Kind::Special:
            refuse(
                QStringLiteral("アナウンスファイル %1 は通常のファイルではありません（FIFO やデバイスは読みません）。")
                    .arg(shown(wanted)));
            break;
        case FileKind::Kind::Folder:
            refuse(QStringLiteral("アナウンスファイル %1 はフォルダです。").arg(shown(wanted)));
            break;
        default:
            refuse(QStringLiteral("アナウンスファイル %1 がありません。").arg(shown(wanted)));
            break;
        }
        return;
    }
    QString why;
    const std::optional<QByteArray> bytes = readTapeFile(path, why);
    if (!bytes) {
        refuse(why);
        return;
    }

    // The list counts every line and keeps the records read up to the first line that failed,
    // and the index stays at the line that failed.
    TapeCsv::Result result = TapeCsv::parse(*bytes);
    t.count = static_cast<int32_t>(result.lineCount);
    t.entries = std::move(result.entries);
    if (!result.ok) {
        t.index = static_cast<int32_t>(std::min<qsizetype>(t.entries.size() + 1, t.count));
        if (result.lineCount == 0)
            refuse(QStringLiteral("アナウンスファイル %1 は空です。").arg(shown(path)));
        else
            refuse(QStringLiteral("アナウンスファイル %1 の %2 行目が読めません（文,送りフラグ,サウンドフラグ の 3 "
                                  "項目が要ります）。")
                       .arg(shown(path))
                       .arg(result.failedLine));
        return;
    }

    setToolTip(t.unavailable);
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
    t.count = before.count;
    t.index = before.index;
    t.readings = std::move(before.readings);
    setToolTip(before.toolTip);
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
    e->speak(tape().readings.apply(entryAt(i).text));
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

void TapeSeek(int32_t i)
{
    tape().index = std::clamp<int32_t>(i, 0, TapeCount());
}

int16_t TapeSoundFlag(int32_t i)
{
    return entryAt(i).soundFlag;
}

int16_t TapeStepFlag(int32_t i)
{
    return entryAt(i).stepFlag;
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
    return tape().count;
}

TapeEntry TapeEntryAt(int32_t i)
{
    return entryAt(i);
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
    t.count = 0;
    t.toolTip.clear();
    t.readings.clear();
    t.index = 0;
    t.beforeLoad.reset();
    t.available = false;
    t.unavailable.clear();
    t.unavailableReported = false;
    t.host = nullptr;
    t.factory = nullptr;
}

} // namespace mdlM_Tape

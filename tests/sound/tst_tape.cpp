/*
 * Drives the route announcements from the tape file to the spoken text, with a recording console,
 * a scripted media layer and, in most tests, a scripted speech engine. init() resets the module's
 * shared state and then sets host and engine factory; TapeInit makes the engine and TapeLoad reads
 * a route's list. From there TapeNext and TapeBack move a position that counts from 1, send a
 * chime to a sound slot and speak the entry. Further tests cover the parts underneath: readings
 * that replace words before they are spoken, saved voice settings, and the two real engines. The
 * sample files are also checked against the fare files they belong to.
 */
#include <QTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/FareFile.h"
#include "formats/TapeCsv.h"
#include "sound/SpeechAudio.h"
#include "sound/SpeechEngines.h"
#include "sound/SpeechOpenJTalk.h"
#include "sound/SpeechReadings.h"
#include "sound/SpeechSettings.h"
#include "sound/TapeHost.h"
#include "sound/mdlM_Tape.h"
#include "support/FixtureFiles.h"
#include "support/HostileFiles.h"
#include "support/ScriptedMediaCommand.h"
#include "support/SpeechScripted.h"
#include "text/Cp932.h"
#ifdef LUMI_HAVE_MECAB_ESPEAK
#include "sound/SpeechKana.h"
#include "sound/SpeechMecabEspeak.h"
#endif

#include <cmath>

namespace {

// The console and the options as the announcements see them, recording what they are told.
class RecordingHost : public TapeHost
{
public:
    // The fields are both input and record: a test sets `system`, `always`, `wait` and `sounds`
    // before a call, and reads the group, buttons, caption, tool tip and dialogs after it.
    QString system = QStringLiteral("Linux");
    bool group = false; // the group enabled
    QString caption;
    QString toolTip;
    bool buttons = false; // its buttons enabled
    bool always = false;
    bool wait = false;
    // Eleven empty entries, so indexes 0 to 10 can be assigned directly; chimes() fills 3 to 6.
    QStringList sounds = QStringList(11);
    QStringList dialogs;

    QString systemName() override { return system; }
    void setGroupEnabled(bool enabled) override { group = enabled; }
    bool groupEnabled() override { return group; }
    void setGroupCaption(const QString& text) override { caption = text; }
    void setGroupToolTip(const QString& text) override { toolTip = text; }
    void setButtonsEnabled(bool enabled) override { buttons = enabled; }
    bool buttonsEnabled() override { return buttons; }
    bool alwaysPlayChime() override { return always; }
    bool waitForChime() override { return wait; }
    // value() gives an empty string for an index outside the list, where operator[] would assert.
    QString soundFile(int index) override { return sounds.value(index); }
    void showVoiceSettings(const QString& title) override { dialogs.append(title); }
};

// One chime as rebuilt from the commands: `path` holds the file name without its folder, `slot` is
// S and a digit, and `wait` tells whether the play command ended in "wait".
struct Chime
{
    QString path;
    QString slot;
    bool wait;
};

// The chimes as the sound slots sent them: each open names the file and the slot's alias, and the
// play after it waits or not.
QList<Chime> chimesSent(const ScriptedMediaCommand& layer)
{
    // Group 1 is the path, group 2 the program's name, group 3 the slot. An alias ending in S2
    // gives "S2", whatever the program is called, because the slot is taken from the end.
    static const QRegularExpression open(QStringLiteral("^open \"(.*)\" type \\w+ alias (.*)(S\\d) wait$"));
    QList<Chime> chimes;
    for (const QString& command : layer.commands()) {
        const QRegularExpressionMatch m = open.match(command);
        // `wait` is only provisional at the open and is set by the play that follows. An open
        // without a play therefore still counts as a chime, and a play with no open before it is
        // passed over.
        if (m.hasMatch())
            chimes.append({QFileInfo(m.captured(1)).fileName(), m.captured(3), false});
        else if (command.startsWith(QStringLiteral("play ")) && !chimes.isEmpty())
            chimes.last().wait = command.endsWith(QStringLiteral(" wait"));
    }
    return chimes;
}

// Encodes the lines in code page 932 and ends each with CR LF, the last one too, so the file has
// no unfinished line.
QByteArray cp932Lines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp932::fromUnicode(line) + "\r\n";
    return bytes;
}

using FixtureFiles::writeFile;

// A 440 Hz sine at 22,050 samples a second with a peak near 8000. tone(0.4) gives 0.4 * 22050 =
// 8820 samples.
SpeechPcm tone(double seconds)
{
    SpeechPcm pcm;
    pcm.sampleRate = 22050;
    const int n = int(seconds * pcm.sampleRate);
    for (int i = 0; i < n; ++i)
        pcm.samples.append(int16_t(8000 * std::sin(i * 440.0 * 2 * M_PI / pcm.sampleRate)));
    return pcm;
}

} // namespace

class TapeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initSetsTheGroup_data();
    void initSetsTheGroup();
    void walkThroughThreeAnnouncements();
    void backRightAfterLoadSpeaksNothing();
    void secondRouteWithFewerLines();
    void chimes_data();
    void chimes();
    void failedLoadDisablesTheGroup_data();
    void failedLoadDisablesTheGroup();
    void refusedFilesSayWhyInTheToolTip_data();
    void refusedFilesSayWhyInTheToolTip();
    void emptyLinesAreCountedNotKept();
    void restoreUndoesTheLastLoad_data();
    void restoreUndoesTheLastLoad();
    void restoreAfterTheFirstLoad();
    void loadWithoutEngineStillReads();
    void speakStopsFirstAndHonoursStopNow();
    void adjustOpensTheConsoleDialog();
    void flagsOutsideTheList();
    void settingsAreKeptPerEngine();
    void oldVoiceFileMovesOver_data();
    void oldVoiceFileMovesOver();
    void sampleFilesLoad();
    void sampleFaresAgreeWithFareFiles_data();
    void sampleFaresAgreeWithFareFiles();

    void readingsParse_data();
    void readingsParse();
    void readingsApply_data();
    void readingsApply();
    void shippedReadingsHoldTheBusWords();
    void announcementsAreReadThroughTheReadings_data();
    void announcementsAreReadThroughTheReadings();

    void openJTalkRunsTheProgramWithItsArguments();
    void openJTalkFailureEndsSilently();

    void mecabReadsKanjiAsKatakana();
    void mecabEspeakSpeaksAndStops();
    void mecabEspeakNamesMissingVoiceData_data();
    void mecabEspeakNamesMissingVoiceData();

private:
    QString writeTape(const QString& name, const QStringList& lines);
    void loadThree();

    // Replaced by init() before each test, so no tape, readings or settings file carries over.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingHost m_host;
    std::unique_ptr<ScriptedMediaCommand> m_layer;
    // Points into the engine that mdlM_Tape owns and is set anew when the factory makes one. After
    // TapeRelease() or reset() it must not be used.
    SpeechScripted* m_engine = nullptr;
    // When false the factory returns null, as on a machine where no speech engine can be made.
    bool m_engineCreatable = true;
};

void TapeTest::initTestCase()
{
    // Sends Qt's standard folders to test locations, so the user's own configuration is neither
    // read nor written. oldVoiceFileMovesOver() switches this off for a while.
    QStandardPaths::setTestModeEnabled(true);
}

// The module keeps its list, position, host and engine in static state, so everything a test
// relies on is put back here, before a test can call TapeInit.
void TapeTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SpeechSettings::setFilePath(m_dir->filePath(QStringLiteral("speech.ini")));
    // Assigning a new host puts all recorded fields back to their defaults in one step; the object
    // stays the same, so its address remains valid for setHost().
    m_host = RecordingHost();
    m_layer = std::make_unique<ScriptedMediaCommand>();
    MediaCommand::install(m_layer.get());
    m_engine = nullptr;
    m_engineCreatable = true;
    mdlM_Tape::reset();
    mdlM_Tape::setHost(&m_host);
    mdlM_Tape::setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
        if (!m_engineCreatable)
            return nullptr;
        auto engine = std::make_unique<SpeechScripted>();
        // The raw pointer is taken before ownership passes to the module, so the tests can read
        // the engine's log and change its next state.
        m_engine = engine.get();
        return engine;
    });
}

void TapeTest::cleanup()
{
    // Undoes the readings file that announcementsAreReadThroughTheReadings() sets, which would
    // otherwise change the spoken text in later tests.
    SpeechReadings::setShippedFile(QString());
    mdlM_Tape::reset();
    SpeechSettings::setFilePath(QString());
    MediaCommand::install(nullptr);
}

// Returns the full path, or an empty string if the file could not be written; callers check for
// that. The name must be the route followed by "tp.csv" for TapeLoad to find it.
QString TapeTest::writeTape(const QString& name, const QStringList& lines)
{
    QString path = m_dir->filePath(name);
    if (!writeFile(path, cp932Lines(lines)))
        return {};
    return path;
}

// Loads route 12, the starting point of many tests. A line is text, step flag, sound flag: the
// entries step 1, 0, 1 and have sound flags 1, 2, 3. The second and third texts are quoted in the
// file, and the quotes are not part of what is spoken.
void TapeTest::loadThree()
{
    QVERIFY(!writeTape(QStringLiteral("12tp.csv"), {QStringLiteral("次は、市役所前です。,1,1"),
                                                    QStringLiteral("\"発車します。ご注意ください\",0,2"),
                                                    QStringLiteral("\"終点、駅前です。\",1,3")})
                 .isEmpty());
    // The engine is made here, before the load, so the group and buttons can be enabled once the
    // list is read.
    mdlM_Tape::TapeInit();
    // The folder is passed with its closing slash, as in the other calls to TapeLoad.
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QCOMPARE(mdlM_Tape::TapeCount(), 3);
}

void TapeTest::initSetsTheGroup_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("creatable");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("caption");
    // How the group's tool tip begins: why speech cannot be used; empty when it can.
    QTest::addColumn<QString>("why");

    QTest::newRow("engine created") << "Linux" << true << true << "音合使用可"
                                    << "";
    QTest::newRow("no engine") << "Linux" << false << false << "音合使用不可"
                               << "音声合成を使用できません: ";
    // An engine could be made in this row, yet none is: the system's name alone rules speech out.
    QTest::newRow("Windows Vista has no speech") << "Windows Vista" << true << false << "音合使用不可"
                                                 << "音声合成を使用できません: このシステム";
}

void TapeTest::initSetsTheGroup()
{
    QFETCH(QString, system);
    QFETCH(bool, creatable);
    QFETCH(bool, available);
    m_host.system = system;
    // Starts from the opposite of the expected state, so the check below passes only if TapeInit
    // really sets the group.
    m_host.group = !available;
    m_engineCreatable = creatable;
    mdlM_Tape::TapeInit();
    QCOMPARE(mdlM_Tape::TapeAvailable(), available);
    QCOMPARE(m_host.group, available);
    QTEST(m_host.caption, "caption");
    QVERIFY(!m_host.buttons);
    QCOMPARE(mdlM_Tape::engine() != nullptr, available);
    QFETCH(QString, why);
    // A row with no reason demands an empty tool tip. Testing only startsWith() would accept any
    // text there, since every string starts with an empty one.
    QVERIFY2(why.isEmpty() ? m_host.toolTip.isEmpty() : m_host.toolTip.startsWith(why), qPrintable(m_host.toolTip));
    // The reason has to fit on one line of the tool tip, whatever the engine reports.
    QVERIFY(!m_host.toolTip.contains(QLatin1Char('\n')));

    // A route whose announcements are read keeps saying why they cannot be spoken.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("12tp.csv")), "a,1,1\r\n"));
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QVERIFY2(why.isEmpty() ? m_host.toolTip.isEmpty() : m_host.toolTip.startsWith(why), qPrintable(m_host.toolTip));
}

void TapeTest::walkThroughThreeAnnouncements()
{
    loadThree();
    QVERIFY(m_host.group);
    QVERIFY(m_host.buttons);
    // Position 0 means loaded but nothing announced yet; the first press moves to 1 and speaks
    // entry 1.
    QCOMPARE(mdlM_Tape::TapeIndex(), 0);

    for (int i = 1; i <= 3; ++i) {
        mdlM_Tape::TapeNext();
        QCOMPARE(mdlM_Tape::TapeIndex(), i);
    }
    // The texts come out without the quotes around them in the file, and in file order.
    QCOMPARE(m_engine->spoken(),
             (QStringList{QStringLiteral("次は、市役所前です。"), QStringLiteral("発車します。ご注意ください"),
                          QStringLiteral("終点、駅前です。")}));

    // A fourth press speaks nothing and stays at the last entry, whose step flag still counts.
    m_engine->calls.clear();
    m_layer->clear();
    mdlM_Tape::TapeNext();
    QCOMPARE(mdlM_Tape::TapeIndex(), 3);
    QVERIFY(m_engine->calls.isEmpty());
    QVERIFY(m_layer->commands().isEmpty());
    QCOMPARE(mdlM_Tape::TapeStepFlag(mdlM_Tape::TapeIndex()), int16_t(1));

    // Going back moves first and speaks afterwards: from 3 to 2, so entry 2 is heard again and not
    // entry 3.
    mdlM_Tape::TapeBack();
    QCOMPARE(mdlM_Tape::TapeIndex(), 2);
    QCOMPARE(m_engine->spoken(), QStringList{QStringLiteral("発車します。ご注意ください")});

    mdlM_Tape::TapeStop();
    QCOMPARE(m_engine->calls.last(), QStringLiteral("stop"));
    QVERIFY(!m_engine->isSpeaking());
}

void TapeTest::backRightAfterLoadSpeaksNothing()
{
    loadThree();
    mdlM_Tape::TapeBack();
    // The position is never less than 1 after going back, so from 0 the press even moves it
    // forward, but without speaking or playing a chime.
    QCOMPARE(mdlM_Tape::TapeIndex(), 1);
    QVERIFY(m_engine->spoken().isEmpty());
    QVERIFY(m_layer->commands().isEmpty());
    // The console steps the fares back after this, since entry 1 steps.
    QCOMPARE(mdlM_Tape::TapeStepFlag(mdlM_Tape::TapeIndex()), int16_t(1));
    // The next press from there speaks entry 2: the index never returns to 0.
    mdlM_Tape::TapeNext();
    QCOMPARE(m_engine->spoken(), QStringList{QStringLiteral("発車します。ご注意ください")});
}

void TapeTest::secondRouteWithFewerLines()
{
    loadThree();
    mdlM_Tape::TapeNext();
    mdlM_Tape::TapeNext();
    mdlM_Tape::TapeNext();
    // The new list is shorter than the position reached in the old one, 3 against 1 entry. The
    // load must bring the position back to 0, or it would point past the end.
    QVERIFY(!writeTape(QStringLiteral("40tp.csv"), {QStringLiteral("一つ目,0,0")}).isEmpty());
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("40"));
    QCOMPARE(mdlM_Tape::TapeCount(), 1);
    QCOMPARE(mdlM_Tape::TapeIndex(), 0);
    m_engine->calls.clear();
    mdlM_Tape::TapeNext();
    mdlM_Tape::TapeNext();
    QCOMPARE(mdlM_Tape::TapeIndex(), 1);
    QCOMPARE(m_engine->spoken(), QStringList{QStringLiteral("一つ目")});
    // Entry 2 existed in the previous route; its text must not show through after the shorter list
    // is loaded.
    QCOMPARE(mdlM_Tape::TapeEntryAt(2).text, QString());
}

// Flags 1 to 3 choose sound file flag + 3, so flag 2 plays snd5.wav; 0 and 4 choose none. The
// "always" option puts snd3.wav in place of the flag's chime when going forward, and has no effect
// when going back.
void TapeTest::chimes_data()
{
    QTest::addColumn<int>("soundFlag");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("nextChime");
    QTest::addColumn<QString>("backChime");

    QTest::newRow("flag 1") << 1 << false << false << "snd4.wav"
                            << "snd4.wav";
    QTest::newRow("flag 2 with waiting") << 2 << false << true << "snd5.wav"
                                         << "snd5.wav";
    QTest::newRow("flag 3") << 3 << false << false << "snd6.wav"
                            << "snd6.wav";
    QTest::newRow("flag 4 plays no chime") << 4 << false << false << ""
                                           << "";
    QTest::newRow("flag 0 plays no chime") << 0 << false << false << ""
                                           << "";
    QTest::newRow("always chime on next, flags on back") << 2 << true << false << "snd3.wav"
                                                         << "snd5.wav";
    // Forward, the option gives a chime even where the flag has none; back, flag 4 is silent
    // again.
    QTest::newRow("always chime with flag 4") << 4 << true << true << "snd3.wav"
                                              << "";
}

void TapeTest::chimes()
{
    QFETCH(int, soundFlag);
    QFETCH(bool, always);
    QFETCH(bool, wait);
    QFETCH(QString, nextChime);
    QFETCH(QString, backChime);
    // The files have to exist, since a slot sends nothing for a missing file. Their content does
    // not matter, as the scripted layer never decodes it.
    for (int i = 3; i <= 6; ++i) {
        m_host.sounds[i] = m_dir->filePath(QStringLiteral("snd%1.wav").arg(i));
        QVERIFY(writeFile(m_host.sounds[i], "RIFF"));
    }
    m_host.always = always;
    m_host.wait = wait;
    // Two equal lines let both forward presses and the one back meet the same flags.
    const QString line = QStringLiteral("案内,0,%1").arg(soundFlag);
    QVERIFY(!writeTape(QStringLiteral("7tp.csv"), {line, line}).isEmpty());
    mdlM_Tape::TapeInit();
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("7"));

    // Checks that one chime or none was sent since the last check, then empties the log so the
    // next press is judged alone. An expected empty name means no chime, and then slot and waiting
    // are not looked at.
    auto expect = [&](const QString& file, const QString& slot) {
        const QList<Chime> sent = chimesSent(*m_layer);
        QCOMPARE(sent.size(), file.isEmpty() ? 0 : 1);
        if (!file.isEmpty()) {
            QCOMPARE(sent[0].path, file);
            QCOMPARE(sent[0].slot, slot);
            QCOMPARE(sent[0].wait, wait);
        }
        m_layer->clear();
    };
    // The chime goes first: nothing has been spoken when it is played.
    qsizetype spokenAtPlay = -1;
    // Notes how many texts had been spoken when the first play command arrived. The starting value
    // of -1 marks "not seen yet", so later plays leave the number as it is.
    m_layer->setObserver([&](const QString& command) {
        if (command.startsWith(QStringLiteral("play ")) && spokenAtPlay < 0)
            spokenAtPlay = m_engine->spoken().size();
    });
    mdlM_Tape::TapeNext();
    if (!nextChime.isEmpty())
        QCOMPARE(spokenAtPlay, qsizetype(0));
    // Forward presses use slot S3 and the press back uses S2.
    expect(nextChime, QStringLiteral("S3"));
    mdlM_Tape::TapeNext();
    expect(nextChime, QStringLiteral("S3"));
    mdlM_Tape::TapeBack();
    expect(backChime, QStringLiteral("S2"));
    // The announcement is spoken with or without a chime.
    QCOMPARE(m_engine->spoken().size(), 3);
}

// The test starts from three entries at position 2. If no file is found, both stay. If a file is
// read and refused, the count is its number of lines and the position is the line that failed:
// with a bad second line of three, count 3 and position 2, and entry 1 keeps "a".
void TapeTest::failedLoadDisablesTheGroup_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("firstText");

    QTest::newRow("no such file keeps the old list") << QByteArray() << false << 3 << 2 << "次は、市役所前です。";
    QTest::newRow("empty file") << QByteArray() << true << 0 << 0 << "";
    QTest::newRow("bad second record") << QByteArray("a,1,1\r\nb,1\r\nc,0,0\r\n") << true << 3 << 2 << "a";
    QTest::newRow("bad first record") << QByteArray("a,b,c,d\r\n") << true << 1 << 1 << "";
}

void TapeTest::failedLoadDisablesTheGroup()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fileExists);
    loadThree();
    mdlM_Tape::TapeNext();
    mdlM_Tape::TapeNext();
    if (fileExists)
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("5tp.csv")), bytes));
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("5"));
    QVERIFY(!m_host.group);
    // QTEST compares with a column of exactly the same type, which is why the results are cast to
    // int.
    QTEST(int(mdlM_Tape::TapeCount()), "count");
    QTEST(int(mdlM_Tape::TapeIndex()), "index");
    QTEST(mdlM_Tape::TapeEntryAt(1).text, "firstText");

    // A good load afterwards brings the group back.
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QVERIFY(m_host.group);
    // A good load starts the walk from the beginning, whatever position the failed one left.
    QCOMPARE(mdlM_Tape::TapeIndex(), 0);
}

void TapeTest::refusedFilesSayWhyInTheToolTip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says"); // after the file's path
    // Never waited on, never read whole: a FIFO would block the route set, /dev/zero never ends.
    for (const QString& kind : HostileFiles::readerKinds())
        QTest::newRow(qPrintable(kind)) << kind
                                        << (kind == QStringLiteral("folder") ? "はフォルダです"
                                                                             : "は通常のファイルではありません");
    QTest::newRow("one byte over 2 MiB") << "too big"
                                         << "は大きすぎます（2 MiB まで）";
    QTest::newRow("empty") << "empty"
                           << "は空です";
    QTest::newRow("bad second line") << "bad line"
                                     << "の 2 行目が読めません";
    QTest::newRow("no file") << ""
                             << "がありません";
}

void TapeTest::refusedFilesSayWhyInTheToolTip()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    loadThree();
    QVERIFY(m_host.toolTip.isEmpty());
    // The path is the same for all kinds, so the tool tip can be checked for path, space and
    // reason in one piece.
    const QString path = m_dir->filePath(QStringLiteral("5tp.csv"));
    // Builds what the row names: three kinds are plain files written here, an empty kind leaves
    // the path free, and the rest come from HostileFiles. When one of those cannot be made, the
    // row is skipped and does not fail.
    if (kind == QStringLiteral("too big"))
        QVERIFY(writeFile(path, QByteArray(TapeCsv::MaxFileBytes + 1, 'a')));
    else if (kind == QStringLiteral("empty"))
        QVERIFY(writeFile(path, QByteArray()));
    else if (kind == QStringLiteral("bad line"))
        QVERIFY(writeFile(path, "a,1,1\r\nb,1\r\nc,0,0\r\n"));
    else if (!kind.isEmpty() && !HostileFiles::make(kind, path))
        QSKIP("a device node can be made by root only");
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("5"));
    QVERIFY(!m_host.group);
    QVERIFY2(m_host.toolTip.contains(QDir::toNativeSeparators(path) + u' ' + says), qPrintable(m_host.toolTip));

    // A good file afterwards clears it.
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QVERIFY(m_host.group);
    QVERIFY(m_host.toolTip.isEmpty());
}

void TapeTest::emptyLinesAreCountedNotKept()
{
    // A million empty lines: the first is no record, the rest are only counted, and the list
    // holds no entry for them (it used to hold one per line until the next route set).
    mdlM_Tape::TapeInit();
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("7tp.csv")), "a,1,1\n" + QByteArray(1000000, '\n')));
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("7"));
    QVERIFY(!m_host.group);
    QVERIFY2(m_host.toolTip.contains(QStringLiteral("の 2 行目")), qPrintable(m_host.toolTip));
    QCOMPARE(mdlM_Tape::TapeCount(), 1000001);
    QCOMPARE(mdlM_Tape::TapeEntryAt(1).text, QStringLiteral("a"));
    QCOMPARE(mdlM_Tape::TapeEntryAt(500000).text, QString());
    // The last line lies within the count but has no stored entry, so its flag reads as 0.
    QCOMPARE(mdlM_Tape::TapeStepFlag(1000001), int16_t(0));
    QCOMPARE(mdlM_Tape::TapeIndex(), 2);

    // Nor is a readings file that is a FIFO, a link to /dev/zero or over 2 MiB read.
    SpeechReadings readings;
    for (const QString& kind : {QStringLiteral("fifo"), QStringLiteral("link to /dev/zero")}) {
        const QString odd = m_dir->filePath(kind == QStringLiteral("fifo") ? "fifo.csv" : "zero.csv");
        QVERIFY(HostileFiles::make(kind, odd));
        QVERIFY(!readings.addFile(odd));
    }
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("big.csv")), QByteArray(SpeechReadings::MaxFileBytes + 1, ' ')));
    QVERIFY(!readings.addFile(m_dir->filePath(QStringLiteral("big.csv"))));

    // A FIFO whose name matches only without regard to case is not chosen either.
    QVERIFY(HostileFiles::makeFifo(m_dir->filePath(QStringLiteral("8TP.csv"))));
    QCOMPARE(TapeCsv::findFile(m_dir->path() + QLatin1Char('/'), QStringLiteral("8")), QString());
}

// A route set refused after the announcements of the mistyped route were loaded: the earlier
// route's come back where the walk had reached. The mistyped route's folder holds a reading that
// would change the earlier route's last announcement.
void TapeTest::restoreUndoesTheLastLoad_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the mistyped route's file; null for none
    QTest::newRow("good-file") << cp932Lines({QStringLiteral("一つ目,0,0")});
    QTest::newRow("no-file") << QByteArray();
    QTest::newRow("bad-line") << cp932Lines({QStringLiteral("一つ目,0,0"), QStringLiteral("a,b")});
    // QByteArray("") is empty but not null, so the test writes an empty file; QByteArray() in the
    // row above is null and no file is made.
    QTest::newRow("empty-file") << QByteArray("");
}

void TapeTest::restoreUndoesTheLastLoad()
{
    QFETCH(QByteArray, bytes);
    loadThree();
    mdlM_Tape::TapeNext();
    mdlM_Tape::TapeNext();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("other")));
    const QString other = m_dir->filePath(QStringLiteral("other/"));
    // If this reading outlived the restore, the last announcement would be spoken as "終点、エキマエです。".
    QVERIFY(writeFile(other + QStringLiteral("readings.csv"), Cp932::fromUnicode(QStringLiteral("駅前,エキマエ\r\n"))));
    if (!bytes.isNull())
        QVERIFY(writeFile(other + QStringLiteral("40tp.csv"), bytes));
    mdlM_Tape::TapeLoad(other, QStringLiteral("40"));

    // Whether the second load worked or failed, the restore must bring back list, position,
    // readings, group and buttons together.
    mdlM_Tape::TapeRestore();
    QCOMPARE(mdlM_Tape::TapeCount(), 3);
    QCOMPARE(mdlM_Tape::TapeIndex(), 2);
    QCOMPARE(mdlM_Tape::TapeEntryAt(1).text, QStringLiteral("次は、市役所前です。"));
    QVERIFY(m_host.group);
    QVERIFY(m_host.buttons);
    // The refused file's reason goes with it.
    QCOMPARE(m_host.toolTip, QString());
    m_engine->calls.clear();
    mdlM_Tape::TapeNext();
    // Position 2 was restored, so the next press speaks entry 3, and the unchanged 駅前 shows that
    // the other folder's readings are gone.
    QCOMPARE(m_engine->spoken(), QStringList{QStringLiteral("終点、駅前です。")});
    QCOMPARE(mdlM_Tape::TapeStepFlag(mdlM_Tape::TapeIndex()), int16_t(1));

    // Only the last load is undone: a second restore leaves the list as it is.
    mdlM_Tape::TapeRestore();
    QCOMPARE(mdlM_Tape::TapeCount(), 3);
    // The press above moved the position to 3. A second undo would have put it back to 2.
    QCOMPARE(mdlM_Tape::TapeIndex(), 3);
}

void TapeTest::restoreAfterTheFirstLoad()
{
    // Nothing loaded yet: the console's state from start-up, buttons off.
    mdlM_Tape::TapeRestore();
    QVERIFY(!m_host.buttons);
    loadThree();
    QVERIFY(m_host.buttons);
    // The state before the first load was an empty list with the engine ready. So the group stays
    // enabled, while the buttons go off because there is nothing to announce.
    mdlM_Tape::TapeRestore();
    QCOMPARE(mdlM_Tape::TapeCount(), 0);
    QCOMPARE(mdlM_Tape::TapeIndex(), 0);
    QVERIFY(m_host.group);
    QVERIFY(!m_host.buttons);
}

// Without an engine the list is still read and the position still moves, since the step flags of
// the entries also move the fares on the console.
void TapeTest::loadWithoutEngineStillReads()
{
    m_engineCreatable = false;
    QVERIFY(!writeTape(QStringLiteral("12tp.csv"), {QStringLiteral("a,1,0")}).isEmpty());
    mdlM_Tape::TapeInit();
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QCOMPARE(mdlM_Tape::TapeCount(), 1);
    QVERIFY(!m_host.group);
    QVERIFY(!m_host.buttons);
    mdlM_Tape::TapeNext(); // nothing to speak with, and no crash
    QCOMPARE(mdlM_Tape::TapeIndex(), 1);

    // On Windows Vista no file is read at all.
    mdlM_Tape::reset();
    mdlM_Tape::setHost(&m_host);
    m_host.system = QStringLiteral("Windows Vista");
    mdlM_Tape::TapeInit();
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    QCOMPARE(mdlM_Tape::TapeCount(), 0);
}

void TapeTest::speakStopsFirstAndHonoursStopNow()
{
    loadThree();
    mdlM_Tape::TapeSpeak(3);
    // The log fixes the order: stop what is speaking, speak, then ask for the state. The state is
    // only of use after the speak, as it tells whether to stop again.
    QCOMPARE(m_engine->calls,
             (QStringList{QStringLiteral("stop"), QStringLiteral("speak:終点、駅前です。"), QStringLiteral("state")}));
    QVERIFY(m_engine->isSpeaking());

    // A new announcement stops the one still speaking; a state of -1 stops it at once.
    m_engine->calls.clear();
    // The scripted engine reports this state after the next speak, and the answer must be a second
    // stop.
    m_engine->nextState = SpeechEngine::StateStopNow;
    mdlM_Tape::TapeSpeak(1);
    QCOMPARE(m_engine->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("speak:次は、市役所前です。"),
                                           QStringLiteral("state"), QStringLiteral("stop")}));
    QVERIFY(!m_engine->isSpeaking());

    // An engine without a state skips the check.
    m_engine->calls.clear();
    // With no value there is nothing to compare with StateStopNow, so the announcement goes on.
    m_engine->nextState = std::nullopt;
    mdlM_Tape::TapeSpeak(2);
    QVERIFY(m_engine->isSpeaking());

    // An entry outside the list speaks nothing, but still stops what is speaking.
    m_engine->calls.clear();
    // The list has three entries, so 4 is just past its end.
    mdlM_Tape::TapeSpeak(4);
    QCOMPARE(m_engine->calls, QStringList{QStringLiteral("stop")});
}

void TapeTest::adjustOpensTheConsoleDialog()
{
    loadThree();
    mdlM_Tape::TapeAdjust();
    QCOMPARE(m_host.dialogs, QStringList{QStringLiteral("音声の調節")});
    // Releasing destroys the engine, so m_engine is not used from here on; the calls below must
    // find no engine and do nothing.
    mdlM_Tape::TapeRelease();
    QVERIFY(!mdlM_Tape::engine());
    mdlM_Tape::TapeNext(); // no engine: silent
    mdlM_Tape::TapeStop();
}

// The list counts from 1, so 0, -1 and 4 are all outside its three entries. They give 0, the value
// that neither steps the fares nor plays a chime.
void TapeTest::flagsOutsideTheList()
{
    loadThree();
    QCOMPARE(mdlM_Tape::TapeStepFlag(0), int16_t(0));
    QCOMPARE(mdlM_Tape::TapeStepFlag(1), int16_t(1));
    QCOMPARE(mdlM_Tape::TapeStepFlag(4), int16_t(0));
    QCOMPARE(mdlM_Tape::TapeSoundFlag(-1), int16_t(0));
    QCOMPARE(mdlM_Tape::TapeSoundFlag(3), int16_t(3));
    QCOMPARE(mdlM_Tape::TapeSoundFlag(4), int16_t(0));
}

void TapeTest::settingsAreKeptPerEngine()
{
    // An engine with settings of its own, saved and given back.
    class Adjustable : public SpeechScripted
    {
    public:
        // Declares rate, pitch and volume as adjustable but not the voice.
        Features features() const override { return {false, true, true, true}; }
        double rate() const override { return m_r; }
        void setRate(double r) override { m_r = r; }
        double pitch() const override { return m_p; }
        void setPitch(double p) override { m_p = p; }
        double volume() const override { return m_v; }
        void setVolume(double v) override { m_v = v; }
        // The starting values 0, 0 and 1 differ from the ones saved below, so the comparison
        // passes only if apply() really sets all three.
        double m_r = 0, m_p = 0, m_v = 1;
    };
    Adjustable a;
    // Three different values, one of them negative, so settings that were mixed up or lost their
    // sign would show.
    a.setRate(0.5);
    a.setPitch(-0.25);
    a.setVolume(0.75);
    QVERIFY(SpeechSettings::save(a));
    SpeechSettings::setChosenEngine(QStringLiteral("scripted"));
    // A second engine of the same kind reads what the first one saved, since the settings are
    // stored under the engine and not the object.
    Adjustable b;
    SpeechSettings::apply(b);
    QCOMPARE(b.rate(), 0.5);
    QCOMPARE(b.pitch(), -0.25);
    QCOMPARE(b.volume(), 0.75);
    QCOMPARE(SpeechSettings::chosenEngine(), QStringLiteral("scripted"));
    QVERIFY(QFileInfo(SpeechSettings::filePath()).isFile());
}

void TapeTest::oldVoiceFileMovesOver_data()
{
    QTest::addColumn<bool>("oldThere");
    QTest::addColumn<bool>("newThere");
    QTest::addColumn<QString>("engine"); // the engine the voice choices then name
    QTest::newRow("old file only: moved into LB-120") << true << false << "mecab-espeak";
    QTest::newRow("both: the new file wins, the old stays") << true << true << "open-jtalk";
    QTest::newRow("neither: nothing made") << false << false << "";
}

void TapeTest::oldVoiceFileMovesOver()
{
    QFETCH(bool, oldThere);
    QFETCH(bool, newThere);
    QFETCH(QString, engine);

    // The user's configuration folder of this test, never the real one.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Qt takes the configuration folder from this variable only while its test mode is off, so
    // both have to be changed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QStandardPaths::setTestModeEnabled(false);
    // Drops the path that init() set, so that the default place is worked out from the variable
    // above.
    SpeechSettings::setFilePath(QString());
    // Runs on every way out, including a failed check that returns early. Without it later tests
    // would work with the user's real folders. A null value means the variable was not set, so it
    // is removed again.
    const auto restore = qScopeGuard([&] {
        QStandardPaths::setTestModeEnabled(true);
        if (oldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
    });

    const QString oldPath = config.filePath(QStringLiteral("LumiBoard/speech.ini"));
    const QString newPath = config.filePath(QStringLiteral("LB-120/speech.ini"));
    const QByteArray oldBytes = "engine=mecab-espeak\n[mecab-espeak]\nvoice=ja+f2\nrate=0.2\n";
    if (oldThere) {
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("LumiBoard"))));
        QVERIFY(writeFile(oldPath, oldBytes));
    }
    if (newThere) {
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("LB-120"))));
        QVERIFY(writeFile(newPath, "engine=open-jtalk\n"));
    }

    // Asking for the settings path and the chosen engine is all the test does to bring the move
    // about; there is no separate call for it.
    QCOMPARE(SpeechSettings::filePath(), newPath);
    QCOMPARE(SpeechSettings::chosenEngine(), engine);
    // With only the old file, the new one exists afterwards and the old does not. With both, both
    // stay. With neither, neither appears.
    QCOMPARE(QFileInfo::exists(newPath), oldThere || newThere);
    QCOMPARE(QFileInfo::exists(oldPath), oldThere && newThere);
    if (oldThere && !newThere) {
        // Moved whole, and its folder, now empty, is gone.
        QFile moved(newPath);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), oldBytes);
        QVERIFY(!QFileInfo::exists(config.filePath(QStringLiteral("LumiBoard"))));
        class Voiced : public SpeechScripted
        {
        public:
            // The id has to match the section name in the file, or apply() would find no voice or
            // rate for this engine.
            QString id() const override { return QStringLiteral("mecab-espeak"); }
            Features features() const override { return {true, true, false, false}; }
            QString voice() const override { return m_voice; }
            void setVoice(const QString& voice) override { m_voice = voice; }
            double rate() const override { return m_rate; }
            void setRate(double rate) override { m_rate = rate; }
            QString m_voice;
            double m_rate = 0;
        };
        Voiced voiced;
        SpeechSettings::apply(voiced);
        QCOMPARE(voiced.m_voice, QStringLiteral("ja+f2"));
        QCOMPARE(voiced.m_rate, 0.2);
    }
    // Merely asking for the settings must not leave an empty folder behind.
    if (!oldThere && !newThere)
        QVERIFY(!QFileInfo::exists(config.filePath(QStringLiteral("LB-120"))));
}

void TapeTest::sampleFilesLoad()
{
    const QString samples = QString::fromLocal8Bit(qgetenv("LUMI_SAMPLES"));
    if (samples.isEmpty())
        QSKIP("LUMI_SAMPLES is not set");
    mdlM_Tape::TapeInit();
    QSet<int> soundFlags;
    for (const QString& route : {QStringLiteral("12"), QStringLiteral("40")}) {
        // Set to false before each route, so that the second cannot pass on what the first load
        // left.
        m_host.group = false;
        mdlM_Tape::TapeLoad(samples + QLatin1Char('/'), route);
        QVERIFY2(m_host.group, qPrintable(route));
        QVERIFY(mdlM_Tape::TapeCount() > 3);
        for (int i = 1; i <= mdlM_Tape::TapeCount(); ++i)
            soundFlags.insert(mdlM_Tape::TapeSoundFlag(i));
    }
    // The two routes together use all five sound flags, so the samples show each kind of chime and
    // the silent cases.
    QCOMPARE(soundFlags, (QSet<int>{0, 1, 2, 3, 4}));

    // A quoted text with a comma inside is spoken whole.
    mdlM_Tape::TapeLoad(samples + QLatin1Char('/'), QStringLiteral("12"));
    int withComma = 0;
    // Stops at the first text with a comma; 0 means none was found.
    for (int i = 1; i <= mdlM_Tape::TapeCount() && !withComma; ++i) {
        if (mdlM_Tape::TapeEntryAt(i).text.contains(QLatin1Char(',')))
            withComma = i;
    }
    QVERIFY(withComma > 0);
    QCOMPARE(
        mdlM_Tape::TapeEntryAt(withComma).text,
        QStringLiteral("次は、終点、市役所前です。整理券番号1の方の運賃は、300円、整理券番号2,3,4の方は、270円です。"));
    // From position 0 it takes as many presses as the entry's number: entry 5 is spoken by the
    // fifth.
    for (int i = 0; i < withComma; ++i)
        mdlM_Tape::TapeNext();
    QCOMPARE(m_engine->spoken().last(), mdlM_Tape::TapeEntryAt(withComma).text);
}

// Makes one row per tape file found, so a new sample route is checked without a change here. At
// least three must be there, or a wrong folder would go unnoticed.
void TapeTest::sampleFaresAgreeWithFareFiles_data()
{
    QTest::addColumn<QString>("route");
    const QDir samples(qEnvironmentVariable("LUMI_SAMPLES"));
    const QStringList tapes = samples.entryList({QStringLiteral("*tp.csv")}, QDir::Files, QDir::Name);
    QVERIFY(tapes.size() >= 3);
    for (const QString& tape : tapes) {
        // "tp.csv" is six characters, so "12tp.csv" leaves "12".
        const QString route = tape.chopped(6);
        QTest::newRow(qPrintable(QStringLiteral("route ") + route)) << route;
    }
}

void TapeTest::sampleFaresAgreeWithFareFiles()
{
    // Every fare an announcement names ("整理券番号1の方の運賃は、300円") is the fare the board
    // shows for those tickets at the stop the announcement steps to.
    QFETCH(QString, route);
    const QString samples = qEnvironmentVariable("LUMI_SAMPLES") + QLatin1Char('/');
    QFile hy3(samples + route + QStringLiteral(".hy3"));
    QVERIFY2(hy3.open(QIODevice::ReadOnly), qPrintable(hy3.fileName()));
    const QList<FareRec> stops = FareFile::readRecords(hy3, FareFile::readCount(hy3, route), route);
    QFile tapeFile(samples + route + QStringLiteral("tp.csv"));
    QVERIFY(tapeFile.open(QIODevice::ReadOnly));
    const TapeCsv::Result tape = TapeCsv::parse(tapeFile.readAll());
    QVERIFY(tape.ok);

    static const QRegularExpression anyFare(QStringLiteral("[0-9][0-9,]*円"));
    // Group 1 is the list of ticket numbers, group 2 the fare. "整理券番号2,3,4の方は、270円" gives "2,3,4"
    // and "270".
    static const QRegularExpression named(QStringLiteral("整理券番号([0-9,、]+)の方[^0-9]*([0-9][0-9,]*)円"));
    int stop = 1; // the route is set at section 1
    int checked = 0;
    for (const TapeEntry& entry : tape.entries) {
        // The stop moves before the fares are compared, because an announcement with a step names
        // the fares of the stop it leads to. If the first entry steps, it is checked against stop
        // 2, which is stops[1].
        if (entry.stepFlag == 1)
            ++stop;
        QVERIFY2(stop <= stops.size(), qPrintable(entry.text));
        const FareRec& at = stops[stop - 1];
        int fares = 0;
        // Counts all amounts in the text, with or without ticket numbers, to be compared with the
        // matched ones below.
        for (auto it = anyFare.globalMatch(entry.text); it.hasNext(); it.next())
            ++fares;
        int matched = 0;
        for (auto it = named.globalMatch(entry.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // An amount may be written with a comma, so "1,200" is read as 1200.
            const int fare = m.captured(2).remove(u',').toInt();
            // Both the ASCII comma and the Japanese one separate ticket numbers. In "2,3,4" three
            // tickets are checked against the same fare.
            for (const QString& ticket :
                 m.captured(1).split(QRegularExpression(QStringLiteral("[,、]")), Qt::SkipEmptyParts)) {
                QVERIFY2(int(at.Fare(ticket.toInt())) == fare,
                         qPrintable(QStringLiteral("%1 at stop %2 (%3): ticket %4 pays %5")
                                        .arg(entry.text, QString::number(stop), at.Chimei, ticket,
                                             QString::number(at.Fare(ticket.toInt())))));
                ++checked;
            }
            ++matched;
        }
        // A fare named without its ticket numbers could not be checked.
        QVERIFY2(matched == fares, qPrintable(entry.text));
    }
    if (route != QStringLiteral("7")) // the route made from a feed announces no fares
        QVERIFY(checked > 0);
}

namespace {

// Entries as "表記=読み" joined by "|", for compact rows.
QString joined(const QList<std::pair<QString, QString>>& entries)
{
    QStringList parts;
    for (const auto& [written, reading] : entries)
        parts << written + u'=' + reading;
    return parts.join(u'|');
}

} // namespace

void TapeTest::readingsParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entries");
    // The heading, the comment and the blank line give no entry, and the spaces around 方面 and its
    // reading are trimmed.
    QTest::newRow("UTF-8 with heading, comment and blank line")
        << QStringLiteral("表記,読み\n# 注\n\n行き,ゆき\r\n方面 , ほうめん\n").toUtf8() << "行き=ゆき|方面=ほうめん";
    // The mark must be removed, or it would become part of the first word and 両替 would never
    // match.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("両替,りょうがえ").toUtf8() << "両替=りょうがえ";
    // The bytes carry no sign of their encoding, so the parser has to recognise by itself that
    // they are not UTF-8.
    QTest::newRow("CP932 as a spreadsheet saves it")
        << Cp932::fromUnicode(QStringLiteral("整理券,せいりけん\r\n～号,ごう\r\n")) << "整理券=せいりけん|～号=ごう";
    QTest::newRow("quoted fields, a comma inside the quotes of the reading")
        << QStringLiteral("\"1,2の方\",\"いち、にのかた\"").toUtf8() << "1,2の方=いち、にのかた";
    // The first three lines lack the comma, the word and the reading in turn; only the last has
    // both fields.
    QTest::newRow("lines without both fields are skipped")
        << QStringLiteral("行き\n,ゆき\n行き,\n停留所,ていりゅうじょ").toUtf8() << "停留所=ていりゅうじょ";
}

void TapeTest::readingsParse()
{
    QFETCH(QByteArray, bytes);
    QTEST(joined(SpeechReadings::parse(bytes)), "entries");
}

void TapeTest::readingsApply_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    // Some of these words overlap: 方 occurs in 方面, お降りの方 and の方、. The last includes the comma
    // after it, so it matches only where that comma follows.
    const QString bus =
        QStringLiteral("行き=ゆき|方面=ほうめん|お降りの方=おおりのかた|の方、=のかた、|整理券=せいりけん");
    QTest::newRow("a word in the middle, in katakana") << bus << "市役所前行きです。"
                                                       << "市役所前ユキです。";
    QTest::newRow("every place it occurs") << bus << "駅前行き、団地行き"
                                           << "駅前ユキ、団地ユキ";
    // お降りの方 is replaced as a whole and leaves "、どうぞ". Had の方、 been replaced first, お降り would have
    // stayed in kanji.
    QTest::newRow("the longest match wins") << bus << "お降りの方、どうぞ"
                                            << "オオリノカタ、どうぞ";
    QTest::newRow("a shorter match where the longer does not fit") << bus << "整理券番号1,2の方、200円"
                                                                   << "セイリケン番号1,2ノカタ、200円";
    // The list now holds 行き twice, ゆき first and いき last, and the last one counts.
    QTest::newRow("a later entry for the same word replaces it") << bus + "|行き=いき"
                                                                 << "駅行き"
                                                                 << "駅イキ";
    QTest::newRow("no entries leave the text") << ""
                                               << "駅前行き"
                                               << "駅前行き";
    // The reading is in katakana already and passes unchanged, and 行き has no entry in this row, so
    // it stays as written.
    QTest::newRow("katakana and other letters of a reading stay") << "LRT=エルアールティー"
                                                                  << "LRT行き"
                                                                  << "エルアールティー行き";
}

void TapeTest::readingsApply()
{
    QFETCH(QString, entries);
    QFETCH(QString, text);
    QList<std::pair<QString, QString>> list;
    // Splits at the first equals sign only; anything after it belongs to the reading.
    for (const QString& entry : entries.split(u'|', Qt::SkipEmptyParts))
        list.append({entry.section(u'=', 0, 0), entry.section(u'=', 1)});
    SpeechReadings readings;
    readings.add(list);
    QTEST(readings.apply(text), "spoken");
}

void TapeTest::shippedReadingsHoldTheBusWords()
{
    // The path of the readings file that goes with the program is fixed when the test is built.
    QFile file(QStringLiteral(LUMI_READINGS_CSV));
    QVERIFY(file.open(QIODevice::ReadOnly));
    SpeechReadings readings;
    readings.add(SpeechReadings::parse(file.readAll()));
    const QList<std::pair<QString, QString>> words{
        {"整理券", "セイリケン"},       {"運賃箱", "ウンチンバコ"}, {"降車ボタン", "コウシャボタン"},
        {"お降りの方", "オオリノカタ"}, {"方面", "ホウメン"},       {"行き", "ユキ"},
        {"停留所", "テイリュウジョ"},   {"両替", "リョウガエ"}};
    // The readings come back in katakana whatever kana the file uses, since apply() converts
    // hiragana.
    for (const auto& [written, reading] : words)
        QCOMPARE(readings.apply(written), reading);
}

void TapeTest::announcementsAreReadThroughTheReadings_data()
{
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("the program's readings")
        << QByteArray() << "ユキホウメンのバスです。セイリケン番号イチ、ニノカタ、200円";
    // 行き exists in the program's file and is overridden, giving イキ; バス is added. Readings from
    // both files work together in one sentence, and the hiragana of the user's reading becomes
    // katakana.
    QTest::newRow("the user's file adds and overrides")
        << Cp932::fromUnicode(QStringLiteral("行き,いき\r\nバス,ろせんばす\r\n"))
        << "イキホウメンのロセンバスです。セイリケン番号イチ、ニノカタ、200円";
}

void TapeTest::announcementsAreReadThroughTheReadings()
{
    QFETCH(QByteArray, userFile);
    SpeechReadings::setShippedFile(QStringLiteral(LUMI_READINGS_CSV));
    // The user's file lies in the same folder as the route and must be there before TapeLoad,
    // which takes it in along with the list.
    if (!userFile.isNull())
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("readings.csv")), userFile));
    QVERIFY(
        !writeTape(QStringLiteral("12tp.csv"), {QStringLiteral("\"行き方面のバスです。整理券番号1,2の方、200円\",0,0")})
             .isEmpty());
    mdlM_Tape::TapeInit();
    mdlM_Tape::TapeLoad(m_dir->path() + QLatin1Char('/'), QStringLiteral("12"));
    mdlM_Tape::TapeNext();
    QFETCH(QString, spoken);
    QCOMPARE(m_engine->spoken(), QStringList{spoken});
    // The list keeps the text as written.
    QCOMPARE(mdlM_Tape::TapeEntryAt(1).text, QStringLiteral("行き方面のバスです。整理券番号1,2の方、200円"));
}

void TapeTest::openJTalkRunsTheProgramWithItsArguments()
{
    // A stand-in open_jtalk: it checks the command line it is given, records it and writes a WAV.
    const QString dic = m_dir->filePath(QStringLiteral("dic"));
    QVERIFY(QDir().mkpath(dic));
    const QString voice = m_dir->filePath(QStringLiteral("mei_normal.htsvoice"));
    QVERIFY(writeFile(voice, "voice"));
    const QString wav = m_dir->filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeFile(wav, tone(0.4).toWav()));
    const QString log = m_dir->filePath(QStringLiteral("args.txt"));
    const QString script = m_dir->filePath(QStringLiteral("open_jtalk"));
    // The script writes its arguments to the log first, one per line, so the log exists even if a
    // check fails. Each check has its own exit code: 2 for the number of arguments, 3 for the
    // dictionary, 4 for the voice, 5 for the output option or text file. Then it copies the
    // prepared tone to the output path, argument 10.
    const QByteArray body = "#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > '" +
                            log.toUtf8() +
                            "'\n"
                            "[ \"$#\" -eq 11 ] || exit 2\n"
                            "[ \"$1\" = -x ] && [ \"$2\" = '" +
                            dic.toUtf8() +
                            "' ] || exit 3\n"
                            "[ \"$3\" = -m ] && [ \"$4\" = '" +
                            voice.toUtf8() +
                            "' ] || exit 4\n"
                            "[ \"$9\" = -ow ] && [ -f \"${11}\" ] || exit 5\n"
                            "cp '" +
                            wav.toUtf8() + "' \"${10}\"\n";
    QVERIFY(writeFile(script, body));
    // Without the execute permission the script could not be started as a program.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    auto engine = SpeechOpenJTalk::create({script, dic, {voice}});
    QVERIFY(engine);
    // A voice is named after its file, without folder and ending.
    QCOMPARE(engine->voices(), QStringList{QStringLiteral("mei_normal")});
    QSignalSpy spoken(engine.get(), &SpeechEngine::speakingChanged);
    // The text reaches the program in a file, never through a shell.
    const QString text = QStringLiteral("次は、\"市役所前\" $(touch x); です。");
    engine->speak(text);
    QVERIFY(engine->isSpeaking());
    QCOMPARE(engine->state(), std::optional<int32_t>(SpeechEngine::StateSpeaking));
    // Waiting this way keeps the event loop running, which the end of the process and of the
    // playback need in order to be noticed.
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), 10000);
    QCOMPARE(engine->state(), std::optional<int32_t>(SpeechEngine::StateReady));
    // One signal when speaking starts and one when it ends; the change from synthesising to
    // playing gives none.
    QCOMPARE(spoken.size(), 2);

    QFile args(log);
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(4), QStringLiteral("-r"));
    QCOMPARE(lines.value(5), QStringLiteral("1.00"));
    QCOMPARE(lines.value(6), QStringLiteral("-fm"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("x"))));

    // Stop cuts it off, while synthesising or playing.
    engine->speak(text);
    engine->stop();
    QVERIFY(!engine->isSpeaking());
    // Gives a late result of the stopped run time to arrive; it must not start the playback after
    // all.
    QTest::qWait(300);
    QVERIFY(!engine->isSpeaking());
}

void TapeTest::openJTalkFailureEndsSilently()
{
    const QString script = m_dir->filePath(QStringLiteral("open_jtalk"));
    QVERIFY(writeFile(script, "#!/bin/sh\nexit 1\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString voice = m_dir->filePath(QStringLiteral("v.htsvoice"));
    QVERIFY(writeFile(voice, "voice"));
    // With a missing dictionary folder, or with no voice in the next line, no engine is made at
    // all. A failure of the program itself shows only when it is run.
    QVERIFY(!SpeechOpenJTalk::create({script, m_dir->filePath(QStringLiteral("missing")), {voice}}));
    QVERIFY(!SpeechOpenJTalk::create({script, m_dir->path(), {}}));
    auto engine = SpeechOpenJTalk::create({script, m_dir->path(), {voice}});
    QVERIFY(engine);
    engine->speak(QStringLiteral("駅前"));
    QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), 10000);
    // The failed run ends as not speaking, and its state tells TapeSpeak to stop. The user gets
    // silence and no error.
    QCOMPARE(engine->state(), std::optional<int32_t>(SpeechEngine::StateStopNow));
}

void TapeTest::mecabReadsKanjiAsKatakana()
{
#ifdef LUMI_HAVE_MECAB_ESPEAK
    auto kana = SpeechKana::create();
    if (!kana)
        QSKIP("MeCab with the IPA dictionary is not installed");
    // The particle は is read as ワ here, which takes the dictionary's knowledge of the sentence.
    QCOMPARE(kana->reading(QStringLiteral("次は、市役所前です。")), QStringLiteral("ツギワ、シヤクショマエデス。"));
    // toKatakana() only changes the letters: は becomes ハ even as a particle, and kanji stay.
    QCOMPARE(SpeechKana::toKatakana(QStringLiteral("つぎは駅")), QStringLiteral("ツギハ駅"));
    // Between readings the dictionary holds none of the program's memory.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("sys.dic"), "MeCab's dictionary is still mapped after the reading");
#else
    QSKIP("built without MeCab");
#endif
}

// The engine is made without starting espeak-ng, from the files it would start with: a data folder
// that lacks them gives the reason, as a failed start did.
void TapeTest::mecabEspeakNamesMissingVoiceData_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("reason");
    QTest::newRow("an empty data folder") << QStringList() << "eSpeak NG のデータがありません (espeak-ng-data)";
    QTest::newRow("phoneme data but no Japanese voice")
        << QStringList{"phontab", "phonindex", "phondata", "intonations", "en_dict"}
        << "eSpeak NG の日本語の声がありません (espeak-ng-data)";
    // The dictionary alone is not enough: the voice file is looked for as well, and the message is
    // the same as without either.
    QTest::newRow("a Japanese dictionary without its voice file")
        << QStringList{"phontab", "phonindex", "phondata", "intonations", "ja_dict"}
        << "eSpeak NG の日本語の声がありません (espeak-ng-data)";
}

void TapeTest::mecabEspeakNamesMissingVoiceData()
{
#ifdef LUMI_HAVE_MECAB_ESPEAK
    QFETCH(QStringList, files);
    QFETCH(QString, reason);
    // Tried first with the installed data, so that a failure below can only come from the folder
    // made here.
    if (!SpeechMecabEspeak::create())
        QSKIP("MeCab or espeak-ng's Japanese voice is not installed");
    const QDir data(m_dir->filePath(QStringLiteral("espeak-ng-data")));
    QVERIFY(data.mkpath(QStringLiteral(".")));
    // The files are left empty, so it is their presence and not their content that decides between
    // the reasons.
    for (const QString& name : files) {
        QFile file(data.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QByteArray before = qgetenv("ESPEAK_DATA_PATH");
    // An unset variable and one set to nothing read alike through qgetenv(), so this flag decides
    // whether to restore or to remove it.
    const bool had = qEnvironmentVariableIsSet("ESPEAK_DATA_PATH");
    // espeak-ng looks for its data folder in ESPEAK_DATA_PATH first.
    qputenv("ESPEAK_DATA_PATH", QFile::encodeName(m_dir->path()));
    QString why;
    const bool made = SpeechMecabEspeak::create(nullptr, &why) != nullptr;
    // The environment is put back before the results are checked, because a failed check leaves
    // the function at once.
    if (had)
        qputenv("ESPEAK_DATA_PATH", before);
    else
        qunsetenv("ESPEAK_DATA_PATH");
    // Made again with the real folder, so espeak-ng reads its voices from there again.
    QVERIFY(SpeechMecabEspeak::create());
    QVERIFY(!made);
    QCOMPARE(why, reason);
#else
    QSKIP("built without MeCab");
#endif
}

void TapeTest::mecabEspeakSpeaksAndStops()
{
#ifdef LUMI_HAVE_MECAB_ESPEAK
    auto engine = SpeechMecabEspeak::create();
    if (!engine)
        QSKIP("MeCab or espeak-ng's Japanese voice is not installed");
    // Engines come and go (the voice settings try them); espeak-ng must survive that.
    for (int i = 0; i < 3; ++i)
        QVERIFY(SpeechMecabEspeak::create());
    // The factory below moves the engine into the module, which leaves `engine` null. This pointer
    // is how the test still reaches it.
    SpeechMecabEspeak* e = engine.get();
    // The engine can be handed out only once; a second call would give null. loadThree() calls
    // TapeInit, which takes it.
    mdlM_Tape::setEngineFactory([&engine]() -> std::unique_ptr<SpeechEngine> { return std::move(engine); });
    loadThree();
    QCOMPARE(mdlM_Tape::engine(), e);

    QVERIFY(e->reading(QStringLiteral("次は、市役所前です。")).contains(QStringLiteral("ツギワ、シヤクショマエデス")));
    QSignalSpy speaking(e, &SpeechEngine::speakingChanged);
    mdlM_Tape::TapeNext();
    QVERIFY(e->isSpeaking());
    const SpeechPcm& pcm = e->lastPcm();
    // About a dozen morae: plausibly between half a second and five seconds, and not silence.
    QVERIFY2(pcm.seconds() > 0.5 && pcm.seconds() < 5.0, qPrintable(QString::number(pcm.seconds())));
    QVERIFY(pcm.peak() > 1000);

    // A new announcement stops the one still speaking, and ■ cuts it off at once.
    mdlM_Tape::TapeNext();
    QVERIFY(e->isSpeaking());
    QCOMPARE(speaking.size(), 3); // on, off (cut by the second), on
    mdlM_Tape::TapeStop();
    QVERIFY(!e->isSpeaking());
    QCOMPARE(e->state(), std::optional<int32_t>(SpeechEngine::StateReady));
    // Lets pending events run, so that a late signal of the cut announcement would show itself as
    // speaking again.
    QTest::qWait(200);
    QVERIFY(!e->isSpeaking());

    // Left alone, an announcement plays to its end and then reports it. (How fast the audio sink
    // gets there is the machine's business: without a sound device a loaded machine may run it
    // faster than real time, so no time is asserted.)
    mdlM_Tape::TapeSpeak(1);
    QVERIFY(e->isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(!e->isSpeaking(), 15000);
#else
    QSKIP("built without MeCab and espeak-ng");
#endif
}

QTEST_MAIN(TapeTest)
#include "tst_tape.moc"

#include <QTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "SoundFiles.h"
#include "SoundRecorder.h"
#include "clock/UserWait.h"
#include "sound/QtMediaCommand.h"
#include "sound/SlotPlayer.h"
#include "sound/SpeechAudio.h"
#include "sound/mdlSndAPI.h"
#include "text/AppInfo.h"

// Sounds as a listener hears them: played on a sound server of the tests' own (PULSE_SERVER, started
// by the test fixture) and recorded from its output. Each test makes a new media layer, as the
// program has at start-up, and records before the first sound plays.
class HeardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyClicksAreHeardWholeFromTheFirst();
    void speechIsHeardFromTheSoundServer();
    void longSoundsAreHeard_data();
    void longSoundsAreHeard();
    void waitingPlayReturnsAfterTheSoundWasHeard();
    void pausesLongerThanAnyIdleTimeout_data();
    void pausesLongerThanAnyIdleTimeout();
    void aLongRunOfQuickPresses();
    void aSecondPlayOnASlotCutsTheFirst();
    void aRestartedServerIsFoundAgain();

private:
    // The file's own heard length, measured as the recording is.
    static int heardMsOfFile(const QString& path);
    static QString sample(const QString& name) { return qEnvironmentVariable("LUMI_SAMPLES") + "/sounds/" + name; }
    static QString describe(const QList<Burst>& bursts);
    // Stops or starts the tests' sound server (the fixture's script, on the same socket).
    static bool soundServer(const char* command);
    bool startRecorder();
    // Plays `file` on `slot` `presses` times, `apartMs` apart, and returns what was recorded.
    QList<Burst> pressApart(const QString& file, const QString& slot, int wait, int presses, int apartMs);
    // Empty when there are `count` bursts, each heard for at least `percent` % of `lengthMs`;
    // otherwise what was heard.
    static QString notEachWhole(const QList<Burst>& bursts, int count, int lengthMs, int percent = 80);

    QTemporaryDir m_dir;
    std::unique_ptr<QtMediaCommand> m_layer;
    std::unique_ptr<SoundRecorder> m_recorder;
};

int HeardTest::heardMsOfFile(const QString& path)
{
    QList<int16_t> samples;
    int rate = 0;
    if (!readWav(path, samples, rate))
        return -1;
    const QList<Burst> bursts = findBursts(samples.constData(), samples.size(), rate);
    return bursts.isEmpty() ? 0 : bursts.last().endMs - bursts.first().startMs;
}

QString HeardTest::describe(const QList<Burst>& bursts)
{
    QStringList parts;
    for (const Burst& burst : bursts)
        parts << QStringLiteral("%1 ms heard at %2-%3").arg(burst.lengthMs()).arg(burst.startMs).arg(burst.endMs);
    return parts.join(QStringLiteral("; "));
}

bool HeardTest::soundServer(const char* command)
{
    return QProcess::execute(QStringLiteral("bash"),
                             {qEnvironmentVariable("LUMI_SOUND_SERVER_SCRIPT"), QString::fromLatin1(command),
                              qEnvironmentVariable("LUMI_SOUND_SERVER_DIR")}) == 0;
}

bool HeardTest::startRecorder()
{
    m_recorder = std::make_unique<SoundRecorder>();
    QString error;
    if (!m_recorder->start(&error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

QList<Burst> HeardTest::pressApart(const QString& file, const QString& slot, int wait, int presses, int apartMs)
{
    for (int press = 0; press < presses; ++press) {
        if (press > 0)
            UserWait::waitFor(apartMs);
        mdlSndAPI::SndPlay(file, slot, int16_t(wait), 0);
    }
    return m_recorder->waitForBursts(presses, 10000 + presses * 100);
}

QString HeardTest::notEachWhole(const QList<Burst>& bursts, int count, int lengthMs, int percent)
{
    const bool whole = std::all_of(bursts.begin(), bursts.end(),
                                   [&](const Burst& burst) { return burst.lengthMs() * 100 >= lengthMs * percent; });
    if (bursts.size() == count && whole)
        return {};
    return QStringLiteral("%1 sounds of %2 ms, heard: ").arg(count).arg(lengthMs) + describe(bursts);
}

namespace {

// What the code under test writes to standard error meanwhile.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

void HeardTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "the sound server fixture sets PULSE_SERVER");
    QVERIFY(m_dir.isValid());
}

void HeardTest::init()
{
    m_layer = std::make_unique<QtMediaCommand>();
    MediaCommand::install(m_layer.get());
    QVERIFY(startRecorder());
}

void HeardTest::cleanup()
{
    mdlSndAPI::SndCloseAll();
    MediaCommand::install(nullptr);
    m_layer.reset();
    m_recorder.reset();
}

void HeardTest::keyClicksAreHeardWholeFromTheFirst()
{
    // Five keypad presses half a second apart, the first right after start-up; every click must
    // be heard for at least 80 % of its length (a stream that starts late cuts the first one).
    const QString key = sample("key.wav");
    const int own = heardMsOfFile(key);
    QVERIFY2(own > 50, qPrintable(QString::number(own)));
    const QString failed = notEachWhole(pressApart(key, "S1", 0, 5, 500), 5, own);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The same file on the same slot is decoded once.
    QCOMPARE(m_layer->decodeCount(), 1);
}

void HeardTest::speechIsHeardFromTheSoundServer()
{
    // 600 ms of a tone as an engine synthesises speech: 16-bit mono at 22,050 Hz.
    SpeechPcm pcm;
    pcm.sampleRate = 22050;
    for (int i = 0; i < pcm.sampleRate * 6 / 10; ++i)
        pcm.samples.append(int16_t(8000 * std::sin(i * 440.0 * 2 * M_PI / pcm.sampleRate)));
    SpeechAudio audio;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(audio.play(pcm));
    QVERIFY(audio.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!audio.isPlaying(), 5000);
    const qint64 endedMs = clock.elapsed();
    const QList<Burst> bursts = m_recorder->waitForBursts(1);
    QVERIFY2(bursts.size() == 1 && bursts[0].lengthMs() >= 480, qPrintable(describe(bursts)));
    // It says it has ended once it has been heard, not before.
    QVERIFY2(endedMs >= 550, qPrintable(QString::number(endedMs)));

    // Stopped, it is cut off at once.
    QVERIFY(audio.play(pcm));
    QTest::qWait(150);
    audio.stop();
    QVERIFY(!audio.isPlaying());
    const QList<Burst> both = m_recorder->waitForBursts(2);
    QVERIFY2(both.size() == 2 && both[1].lengthMs() < 400, qPrintable(describe(both)));

    // Played by the sound server itself: nothing here has loaded Qt Multimedia's gstreamer
    // pipeline, some 15 MiB of memory (the MIDI tests below do).
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("libgstreamer"), "speech was played through gstreamer");
}

void HeardTest::longSoundsAreHeard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<int>("percent");
    QVERIFY(SoundFiles::writeOneNoteMidi(m_dir.filePath("note.mid"), 800));
    // A name outside the Japanese code page in a Japanese folder plays like any other.
    QVERIFY(QDir(m_dir.path()).mkpath("停留所の音"));
    const QString accented = m_dir.filePath("停留所の音/clé.wav");
    QFile::remove(accented);
    QVERIFY(QFile::copy(sample("chime2.wav"), accented));
    QTest::newRow("chime WAV") << sample("chime1.wav") << heardMsOfFile(sample("chime1.wav")) << 80;
    QTest::newRow("a name with é in a Japanese folder") << accented << heardMsOfFile(accented) << 80;
    // A synthesised piano note fades, so its end falls below the threshold.
    QTest::newRow("MIDI note") << m_dir.filePath("note.mid") << 800 << 50;
}

void HeardTest::longSoundsAreHeard()
{
    QFETCH(QString, file);
    QFETCH(int, lengthMs);
    QFETCH(int, percent);
    mdlSndAPI::SndPlay(file, "S3", -1, 0);
    const QList<Burst> bursts = m_recorder->waitForBursts(1);
    QVERIFY2(!bursts.isEmpty(), "nothing was heard");
    const int heard = bursts.last().endMs - bursts.first().startMs;
    QVERIFY2(heard * 100 >= lengthMs * percent,
             qPrintable(QStringLiteral("of %1 ms: ").arg(lengthMs) + describe(bursts)));
}

void HeardTest::waitingPlayReturnsAfterTheSoundWasHeard()
{
    // A waiting play, then at once a click on another slot: had the call returned while its sound
    // still played, the click would sound over its end and the two would make one burst.
    const QString step = sample("step.wav");
    const QString key = sample("key.wav");
    mdlSndAPI::SndPlay(step, "S2", -1, 0);
    QVERIFY(!m_layer->isPlaying(AppInfo::exeBaseName() + "S2"));
    mdlSndAPI::SndPlay(key, "S3", 0, 0);
    const QList<Burst> bursts = m_recorder->waitForBursts(2);
    QVERIFY2(bursts.size() == 2, qPrintable(describe(bursts)));
    const int own = heardMsOfFile(step);
    QVERIFY2(bursts[0].lengthMs() * 5 >= own * 4, qPrintable(QStringLiteral("of %1 ms: ").arg(own) + describe(bursts)));
    QVERIFY2(bursts[1].startMs >= bursts[0].endMs, qPrintable(describe(bursts)));
}

void HeardTest::pausesLongerThanAnyIdleTimeout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("presses");
    QVERIFY(SoundFiles::writeOneNoteMidi(m_dir.filePath("pause.mid"), 600));
    // A stream that goes stale after a few idle pauses is caught by the longer run of key clicks.
    QTest::newRow("key clicks") << sample("key.wav") << "S1" << 0 << heardMsOfFile(sample("key.wav")) << 80 << 6;
    QTest::newRow("waiting stepping sounds")
        << sample("step.wav") << "S2" << -1 << heardMsOfFile(sample("step.wav")) << 80 << 3;
    QTest::newRow("MIDI notes") << m_dir.filePath("pause.mid") << "S3" << 0 << 600 << 50 << 3;
}

void HeardTest::pausesLongerThanAnyIdleTimeout()
{
    // Presses further apart than any stream of the program stays open when idle: each is heard whole.
    QFETCH(QString, file);
    QFETCH(QString, slot);
    QFETCH(int, wait);
    QFETCH(int, lengthMs);
    QFETCH(int, percent);
    QFETCH(int, presses);
    const int pauseMs = std::max(7000, SlotPlayer::IdleCloseMs + 2000);
    const QString failed = notEachWhole(pressApart(file, slot, wait, presses, pauseMs), presses, lengthMs, percent);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void HeardTest::aLongRunOfQuickPresses()
{
    // An operator keying fast: 40 clicks, each heard whole and apart from the next.
    const QString key = sample("key.wav");
    const int own = heardMsOfFile(key);
    const QString failed = notEachWhole(pressApart(key, "S1", 0, 40, 150), 40, own);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void HeardTest::aSecondPlayOnASlotCutsTheFirst()
{
    // A chime cut after 300 ms by a click on its slot: what is heard ends with the click, long
    // before the chime alone would have.
    const QString chime = sample("chime1.wav");
    const QString key = sample("key.wav");
    const int chimeMs = heardMsOfFile(chime);
    mdlSndAPI::SndPlay(chime, "S2", 0, 0);
    UserWait::waitFor(300);
    mdlSndAPI::SndPlay(key, "S2", 0, 0);
    const QList<Burst> bursts = m_recorder->waitForBursts(1);
    QVERIFY2(!bursts.isEmpty(), "nothing was heard");
    const int heard = bursts.last().endMs - bursts.first().startMs;
    QVERIFY2(heard < 300 + heardMsOfFile(key) + 150 && heard < chimeMs,
             qPrintable(QStringLiteral("of the %1 ms chime: ").arg(chimeMs) + describe(bursts)));
}

void HeardTest::aRestartedServerIsFoundAgain()
{
    const QString key = sample("key.wav");
    const QString step = sample("step.wav");
    const int own = heardMsOfFile(key);
    mdlSndAPI::SndPlay(key, "S1", 0, 0);
    QCOMPARE(m_recorder->waitForBursts(1).size(), 1);

    // While the server is away, a waiting play returns at once and standard error says why, once.
    QVERIFY(soundServer("stop"));
    m_recorder.reset();
    {
        StderrCapture capture;
        QElapsedTimer clock;
        clock.start();
        mdlSndAPI::SndPlay(step, "S2", -1, 0);
        mdlSndAPI::SndPlay(step, "S2", -1, 0);
        mdlSndAPI::SndPlay(key, "S1", 0, 0);
        const qint64 elapsed = clock.elapsed();
        const QString said = capture.text();
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
        QCOMPARE(said.count(u'\n'), 1);
        QVERIFY2(said.contains(QStringLiteral("not heard")), qPrintable(said));
    }

    // The server is back: the next presses are heard whole, with no new start of the program.
    QVERIFY(soundServer("start"));
    QVERIFY(startRecorder());
    const QString failed = notEachWhole(pressApart(key, "S1", 0, 3, 300), 3, own);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

QTEST_GUILESS_MAIN(HeardTest)
#include "tst_heard.moc"

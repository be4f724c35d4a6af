#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "SoundFiles.h"
#include "SoundRecorder.h"
#include "sound/QtMediaCommand.h"
#include "sound/mdlSndAPI.h"
#include "text/AppInfo.h"
#include "text/UserWait.h"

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
    void longSoundsAreHeard_data();
    void longSoundsAreHeard();
    void waitingPlayReturnsAfterTheSoundWasHeard();

private:
    // The file's own heard length, measured as the recording is.
    static int heardMsOfFile(const QString& path);
    static QString sample(const QString& name) { return qEnvironmentVariable("LUMI_SAMPLES") + "/sounds/" + name; }
    static QString describe(const QList<Burst>& bursts);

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

void HeardTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "the sound server fixture sets PULSE_SERVER");
    QVERIFY(m_dir.isValid());
}

void HeardTest::init()
{
    m_layer = std::make_unique<QtMediaCommand>();
    MediaCommand::install(m_layer.get());
    m_recorder = std::make_unique<SoundRecorder>();
    QString error;
    QVERIFY2(m_recorder->start(&error), qPrintable(error));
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
    for (int press = 0; press < 5; ++press) {
        if (press > 0)
            UserWait::waitFor(500);
        mdlSndAPI::SndPlay(key, "S1", 0, 0);
    }
    const QList<Burst> bursts = m_recorder->waitForBursts(5);
    QVERIFY2(bursts.size() == 5, qPrintable(describe(bursts)));
    for (const Burst& burst : bursts)
        QVERIFY2(burst.lengthMs() * 5 >= own * 4, qPrintable(QStringLiteral("of %1 ms: ").arg(own) + describe(bursts)));
    // The same file on the same slot is decoded once.
    QCOMPARE(m_layer->decodeCount(), 1);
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
    QVERIFY2(heard * 100 >= lengthMs * percent, qPrintable(QStringLiteral("of %1 ms: ").arg(lengthMs) + describe(bursts)));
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

QTEST_GUILESS_MAIN(HeardTest)
#include "tst_heard.moc"

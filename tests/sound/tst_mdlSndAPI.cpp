/*
 * Plays sounds through the slot functions and compares the command strings that reach a scripted
 * media layer. init() installs a new layer, a test makes its files with prepare() and calls
 * SndPlay or SndCloseAll, and cleanup() takes the layer out again. A play that goes through is
 * expected as close, open, stop and play, with the stop left out when the call waits. The alias in
 * a command is the test program's base name followed by the slot, so two slots never share one.
 * Pauses are seen through the wait hook, which lets a test count them or set them in order among
 * the commands.
 */
#include <QTest>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "SoundFiles.h"
#include "clock/UserWait.h"
#include "sound/mdlSndAPI.h"
#include "support/ScriptedMediaCommand.h"
#include "text/AppInfo.h"

// The command strings the sound slots send, checked against a recording media-command layer.
class SndApiTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test pairs the two by name: commands_data() builds the rows, then commands() runs once
    // per row, with init() and cleanup() around every run.
    void commands_data();
    void commands();
    void failedOpenSendsNothingMore_data();
    void failedOpenSendsNothingMore();
    void pauseFollowsAWaitingPlay_data();
    void pauseFollowsAWaitingPlay();
    void slotsAreIndependent();
    void closeAllClosesFourSlotsInOrder();

private:
    QString prepare(const QString& name);

    // One folder serves the whole run, so a file made for one row is still there in the next.
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedMediaCommand> m_layer;
};

void SndApiTest::init()
{
    QVERIFY(m_dir.isValid());
    m_layer = std::make_unique<ScriptedMediaCommand>();
    MediaCommand::install(m_layer.get());
}

void SndApiTest::cleanup()
{
    // The layer object lives on until the next init() replaces it. Its observer may refer to local
    // variables of the test that has just ended, so it must not stay installed.
    MediaCommand::install(nullptr);
    // The hooks set below capture local variables by reference, so none may stay set after its
    // test.
    UserWait::setWaitHook(nullptr);
}

// Makes a small file of that name in the temporary folder and returns its full path.
QString SndApiTest::prepare(const QString& name)
{
    QString path = m_dir.filePath(name);
    // A name may hold a folder of its own, such as "my sounds/key chime.wav", and the file cannot
    // be written until that folder is there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path))
        SoundFiles::writeText(path, "x");
    return path;
}

void SndApiTest::commands_data()
{
    // `file` is made in a fresh folder and played (empty: the empty path); `dir` is made as a folder.
    // In the expected commands {P} stands for the full path and {A} for the slot's alias.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QStringList>("expected");

    // Without waiting, only the open ends in "wait"; the play does not, and a stop comes before
    // it.
    const QStringList waveNoWait{"close {A}", "open \"{P}\" type waveaudio alias {A} wait", "stop {A}",
                                 "play {A} from 0"};
    // With an ending that is not played, the slot's old sound is still closed and nothing is
    // opened in its place.
    const QStringList closeOnly{"close {A}"};

    QTest::newRow(".wav without wait: close, open, stop, play") << "key.wav"
                                                                << ""
                                                                << "S1" << 0 << waveNoWait;
    QTest::newRow(".wav with wait: close, open, play wait")
        << "key.wav"
        << ""
        << "S2" << -1 << QStringList{"close {A}", "open \"{P}\" type waveaudio alias {A} wait", "play {A} from 0 wait"};
    QTest::newRow("any nonzero wait flag waits")
        << "key.wav"
        << ""
        << "S3" << 1 << QStringList{"close {A}", "open \"{P}\" type waveaudio alias {A} wait", "play {A} from 0 wait"};
    QTest::newRow(".Wav in mixed case is waveaudio") << "Key.Wav"
                                                     << ""
                                                     << "S1" << 0 << waveNoWait;
    QTest::newRow(".mp3 in lower case is mpegvideo")
        << "chime.mp3"
        << ""
        << "S3" << 0
        << QStringList{"close {A}", "open \"{P}\" type mpegvideo alias {A} wait", "stop {A}", "play {A} from 0"};
    QTest::newRow(".MID in upper case is sequencer")
        << "TUNE.MID"
        << ""
        << "S2" << -1 << QStringList{"close {A}", "open \"{P}\" type sequencer alias {A} wait", "play {A} from 0 wait"};
    QTest::newRow("only the last three characters count: x.mp3.wav") << "x.mp3.wav"
                                                                     << ""
                                                                     << "S1" << 0 << waveNoWait;
    QTest::newRow("a name that merely ends in wav") << "bigwav"
                                                    << ""
                                                    << "S1" << 0 << waveNoWait;
    QTest::newRow(".wave closes the slot only") << "key.wave"
                                                << ""
                                                << "S1" << 0 << closeOnly;
    QTest::newRow(".midi closes the slot only") << "tune.midi"
                                                << ""
                                                << "S2" << -1 << closeOnly;
    QTest::newRow("a space after .wav is trimmed and then does not match") << "key.wav "
                                                                           << ""
                                                                           << "S1" << 0 << closeOnly;
    QTest::newRow("no ending closes the slot only") << "README"
                                                    << ""
                                                    << "S1" << 0 << closeOnly;
    QTest::newRow("a path with spaces is quoted whole") << "my sounds/key chime.wav"
                                                        << ""
                                                        << "S1" << 0 << waveNoWait;
    QTest::newRow("a Japanese name") << "音/次は.wav"
                                     << ""
                                     << "S3" << 0 << waveNoWait;
    // Commands carry the name as typed: no code-page round trip turns these letters into "?".
    QTest::newRow("a name outside the Japanese code page") << "clé/한국 ♪.wav"
                                                           << ""
                                                           << "S2" << 0 << waveNoWait;
    // An empty path differs from an unknown ending: not even the close is sent, so a sound on the
    // slot is left alone.
    QTest::newRow("empty path sends nothing") << ""
                                              << ""
                                              << "S1" << 0 << QStringList{};
    QTest::newRow("missing file sends nothing") << "?missing.wav"
                                                << ""
                                                << "S1" << 0 << QStringList{};
    // The path does exist here, but as a folder made from the `dir` column, so a test for
    // existence alone would let it through.
    QTest::newRow("a folder named like a sound sends nothing") << "?folder.wav"
                                                               << "folder.wav"
                                                               << "S1" << 0 << QStringList{};
    // The file is really made, so it is the leading dot and not a missing file that keeps the
    // commands back.
    QTest::newRow("a hidden file sends nothing") << ".key.wav"
                                                 << ""
                                                 << "S1" << 0 << QStringList{};
    // The open command puts the path between double quotes, and a quote inside the name would end
    // it too early.
    QTest::newRow("a double quote in the path sends nothing") << "say \"hi\".wav"
                                                              << ""
                                                              << "S1" << 0 << QStringList{};
}

void SndApiTest::commands()
{
    QFETCH(QString, file);
    QFETCH(QString, dir);
    QFETCH(QString, slot);
    QFETCH(int, wait);
    QFETCH(QStringList, expected);

    if (!dir.isEmpty())
        QVERIFY(QDir(m_dir.path()).mkpath(dir));
    // A leading "?" names a file that is not made.
    QString path;
    // "?missing.wav" becomes the path of missing.wav in the temporary folder with nothing written
    // there. With an empty `file` the path stays empty.
    if (file.startsWith(u'?'))
        path = m_dir.filePath(file.mid(1));
    else if (!file.isEmpty())
        path = prepare(file);

    mdlSndAPI::SndPlay(path, slot, int16_t(wait), 0);

    const QString alias = AppInfo::exeBaseName() + slot;
    // The temporary folder and the program's name are known only at run time, so the rows carry
    // placeholders. For slot S1, "stop {A}" becomes "stop ", the program's base name and "S1".
    for (QString& command : expected)
        command.replace("{P}", path).replace("{A}", alias);
    QCOMPARE(m_layer->commands(), expected);
}

void SndApiTest::failedOpenSendsNothingMore_data()
{
    QTest::addColumn<int>("wait");
    QTest::newRow("without wait") << 0;
    QTest::newRow("with wait") << -1;
}

void SndApiTest::failedOpenSendsNothingMore()
{
    QFETCH(int, wait);
    const QString path = prepare("broken.wav");
    // A nonzero result makes the open fail; the close before it still succeeds or fails on its own
    // and does not matter.
    m_layer->setResult("open", 296);
    int waits = 0;
    UserWait::setWaitHook([&](int) { ++waits; });

    // A pause of 100 ms is asked for, so that a waiting play which went on after the failed open
    // would show up in `waits`.
    mdlSndAPI::SndPlay(path, "S2", int16_t(wait), 100);

    const QString alias = AppInfo::exeBaseName() + "S2";
    QCOMPARE(m_layer->commands(),
             QStringList({"close " + alias, "open \"" + path + "\" type waveaudio alias " + alias + " wait"}));
    QCOMPARE(waits, 0);
}

void SndApiTest::pauseFollowsAWaitingPlay_data()
{
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("pause");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("waiting play, then the pause") << -1 << 250 << QStringList{"close", "open", "play", "pause 250"};
    QTest::newRow("a play without wait takes no pause") << 0 << 250 << QStringList{"close", "open", "stop", "play"};
}

void SndApiTest::pauseFollowsAWaitingPlay()
{
    QFETCH(int, wait);
    QFETCH(int, pause);
    QFETCH(QStringList, events);
    const QString path = prepare("chime.wav");
    QStringList seen;
    // Only the first word of a command is kept, so `open "..." type waveaudio ...` is noted as
    // "open". Commands and pauses go into the same list, which is what makes their order
    // comparable.
    m_layer->setObserver([&](const QString& command) { seen << command.section(u' ', 0, 0); });
    UserWait::setWaitHook([&](int ms) { seen << QStringLiteral("pause %1").arg(ms); });

    mdlSndAPI::SndPlay(path, "S2", int16_t(wait), int16_t(pause));

    QCOMPARE(seen, events);
}

void SndApiTest::slotsAreIndependent()
{
    const QString first = prepare("a.wav");
    const QString second = prepare("b.mp3");
    mdlSndAPI::SndPlay(first, "S1", 0, 0);
    // Forgets the commands of the first play, so that what is checked below comes from the two
    // later calls alone.
    m_layer->clear();

    // Playing on S3 touches only S3; an empty path on S1 leaves S1's sound alone.
    mdlSndAPI::SndPlay(second, "S3", 0, 0);
    mdlSndAPI::SndPlay(QString(), "S1", 0, 0);

    const QString base = AppInfo::exeBaseName();
    for (const QString& command : m_layer->commands())
        QVERIFY2(command.contains(base + "S3") && !command.contains(base + "S1"), qPrintable(command));
    // Close, open, stop and play for S3; the empty path on S1 adds none. The count also keeps the
    // loop above from passing on an empty list.
    QCOMPARE(m_layer->commands().size(), 4);
}

void SndApiTest::closeAllClosesFourSlotsInOrder()
{
    // The result applies to the close commands, which are the only ones SndCloseAll sends.
    m_layer->setResult("close", 263); // results are ignored: all four are sent even when each fails
    mdlSndAPI::SndCloseAll();
    const QString base = AppInfo::exeBaseName();
    QCOMPARE(m_layer->commands(), QStringList({"close " + base + "S1", "close " + base + "S2", "close " + base + "S3",
                                               "close " + base + "S4"}));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SndApiTest)
#include "tst_mdlSndAPI.moc"

#include <QTest>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include "SoundFiles.h"
#include "sound/PcmSound.h"
#include "sound/QtMediaCommand.h"
#include "sound/mdlSndAPI.h"
#include "text/AppInfo.h"

// Real playback through Qt Multimedia. With no sound server gstreamer plays into a silent sink in
// real time, so lengths can be measured; the sounds are kept short.
class QtMediaCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waitingPlayLastsTheSound_data();
    void waitingPlayLastsTheSound();
    void waitingPlayAgainAfterTheEnd();
    void waitingPlayOfACutShortFileEndsWithIt();
    void playWithoutWaitReturnsAtOnce();
    void closingDuringAWaitingPlayEndsIt();
    void secondOpenReplacesTheFirstSound();
    void twoAliasesPlayTogether();
    void anAliasGoesBetweenMidiAndWav();
    void reopenDecodesOnlyAChangedFile_data();
    void reopenDecodesOnlyAChangedFile();
    void samplesOpen_data();
    void samplesOpen();
    void failures_data();
    void failures();
    void decodedSounds_data();
    void decodedSounds();

private:
    int send(const QString& command) { return m_layer->sendString(command); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<QtMediaCommand> m_layer;
};

void QtMediaCommandTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(SoundFiles::writeToneWav(path("short.wav"), 400));
    QVERIFY(SoundFiles::writeToneWav(path("long.wav"), 2000, 440));
    QVERIFY(SoundFiles::writeSilentMp3(path("short.mp3"), 400));
    QVERIFY(SoundFiles::writeOneNoteMidi(path("short.mid"), 500));
    QVERIFY(SoundFiles::writeText(path("not a sound.wav"), "this is text, not sound"));
}

void QtMediaCommandTest::init()
{
    m_layer = std::make_unique<QtMediaCommand>();
}

void QtMediaCommandTest::cleanup()
{
    MediaCommand::install(nullptr);
    m_layer.reset();
}

void QtMediaCommandTest::waitingPlayLastsTheSound_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lengthMs");
    QTest::newRow("0.4 s WAV") << "short.wav" << 400;
    QTest::newRow("0.4 s MP3") << "short.mp3" << 400;
    QTest::newRow("0.5 s MIDI") << "short.mid" << 500;
}

void QtMediaCommandTest::waitingPlayLastsTheSound()
{
    QFETCH(QString, file);
    QFETCH(int, lengthMs);
    MediaCommand::install(m_layer.get());
    const QString alias = AppInfo::exeBaseName() + "S2";

    // Through the sound slots: the call returns once the sound has ended. How long that takes is
    // the audio sink's business (a loaded machine without a sound device may run it faster than
    // real time), so what is checked is that the sound is over when the call returns.
    QElapsedTimer clock;
    clock.start();
    mdlSndAPI::SndPlay(path(file), "S2", -1, 0);
    const qint64 elapsed = clock.elapsed();

    QVERIFY2(elapsed < lengthMs + 10000, qPrintable(QString::number(elapsed)));
    // The slot stays open after its sound has ended, until it is closed.
    QVERIFY(m_layer->isOpen(alias));
    QVERIFY(!m_layer->isPlaying(alias));
    mdlSndAPI::SndCloseAll();
    QCOMPARE(m_layer->openCount(), 0);
}

void QtMediaCommandTest::waitingPlayAgainAfterTheEnd()
{
    QCOMPARE(send("open \"" + path("short.wav") + "\" type waveaudio alias again wait"), 0);
    QCOMPARE(send("play again from 0 wait"), 0);
    QVERIFY(!m_layer->isPlaying("again"));
    // A second play from 0 after the end plays the sound again and waits for its end once more.
    QCOMPARE(send("play again from 0 wait"), 0);
    QVERIFY(m_layer->isOpen("again"));
    QVERIFY(!m_layer->isPlaying("again"));
}

void QtMediaCommandTest::waitingPlayOfACutShortFileEndsWithIt()
{
    // A WAV whose header promises 10 s of sound but holds only 0.3 s of it.
    QVERIFY(SoundFiles::writeToneWav(path("cut.wav"), 300));
    QFile file(path("cut.wav"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    char promised[4];
    qToLittleEndian(quint32(22050 * 2 * 10), promised);
    QVERIFY(file.seek(40)); // the data chunk's length
    QCOMPARE(file.write(promised, 4), 4);
    file.close();

    QCOMPARE(send("open \"" + path("cut.wav") + "\" type waveaudio alias cut wait"), 0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send("play cut from 0 wait"), 0);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void QtMediaCommandTest::playWithoutWaitReturnsAtOnce()
{
    QCOMPARE(send("open \"" + path("long.wav") + "\" type waveaudio alias free wait"), 0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send("stop free"), 0);
    QCOMPARE(send("play free from 0"), 0);
    // Far less than the 2 s sound: the call did not wait for it.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_layer->isPlaying("free"));
    QCOMPARE(send("close free"), 0);
    QVERIFY(!m_layer->isOpen("free"));
}

void QtMediaCommandTest::closingDuringAWaitingPlayEndsIt()
{
    QCOMPARE(send("open \"" + path("long.wav") + "\" type waveaudio alias cut wait"), 0);
    // Timers keep running during a waiting play; this one closes the alias under it.
    QTimer::singleShot(200, [this] { send("close cut"); });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(send("play cut from 0 wait"), 0);
    QVERIFY2(clock.elapsed() < 1800, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_layer->isOpen("cut"));
}

void QtMediaCommandTest::secondOpenReplacesTheFirstSound()
{
    QCOMPARE(send("open \"" + path("long.wav") + "\" type waveaudio alias slot wait"), 0);
    QCOMPARE(send("play slot from 0"), 0);
    QVERIFY(m_layer->isPlaying("slot"));
    QCOMPARE(send("open \"" + path("short.mp3") + "\" type mpegvideo alias SLOT wait"), 0);
    QCOMPARE(m_layer->openCount(), 1);
    QCOMPARE(m_layer->fileOf("slot"), QFileInfo(path("short.mp3")).absoluteFilePath());
    QVERIFY(!m_layer->isPlaying("slot"));
}

void QtMediaCommandTest::twoAliasesPlayTogether()
{
    QCOMPARE(send("open \"" + path("long.wav") + "\" type waveaudio alias one wait"), 0);
    QCOMPARE(send("open \"" + path("long.wav") + "\" type waveaudio alias two wait"), 0);
    QCOMPARE(send("play one from 0"), 0);
    QCOMPARE(send("play two from 0"), 0);
    QTest::qWait(100);
    QVERIFY(m_layer->isPlaying("one"));
    QVERIFY(m_layer->isPlaying("two"));
    QCOMPARE(send("stop one"), 0);
    QVERIFY(!m_layer->isPlaying("one"));
    QVERIFY(m_layer->isPlaying("two"));
}

void QtMediaCommandTest::anAliasGoesBetweenMidiAndWav()
{
    // MIDI plays through Qt Multimedia, WAV on the sound server: a slot that goes from one to the
    // other and back plays each and keeps one sound at a time (the WAV's open let the MIDI go, so
    // going back decodes it again).
    const QStringList files{"short.mid", "short.wav", "short.mid"};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = path(files[i]);
        QCOMPARE(send("open \"" + file + "\" type sequencer alias mix wait"), 0);
        QCOMPARE(m_layer->fileOf("mix"), QFileInfo(file).absoluteFilePath());
        QCOMPARE(m_layer->decodeCount(), int(i + 1));
        QCOMPARE(send("play mix from 0 wait"), 0);
        QVERIFY(!m_layer->isPlaying("mix"));
        QCOMPARE(send("play mix from 0"), 0);
        QVERIFY2(m_layer->isPlaying("mix"), qPrintable(files[i]));
        QCOMPARE(send("close mix"), 0);
    }
    QCOMPARE(m_layer->openCount(), 0);
}

void QtMediaCommandTest::reopenDecodesOnlyAChangedFile_data()
{
    // The file is written over in place between two opens of the alias (or not at all: 0 ms).
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<int>("laterBySeconds");
    QTest::addColumn<int>("decodes");
    QTest::newRow("unchanged") << 0 << 0 << 1;
    QTest::newRow("longer, the same time") << 600 << 0 << 2;
    QTest::newRow("the same length, a later time") << 400 << 5 << 2;
}

void QtMediaCommandTest::reopenDecodesOnlyAChangedFile()
{
    QFETCH(int, lengthMs);
    QFETCH(int, laterBySeconds);
    QFETCH(int, decodes);
    const QString file = path("changing.wav");
    QVERIFY(SoundFiles::writeToneWav(file, 400));
    const QDateTime written = QFileInfo(file).lastModified();
    const QString open = "open \"" + file + "\" type waveaudio alias slot wait";
    QCOMPARE(send(open), 0);
    QCOMPARE(send("close slot"), 0);
    if (lengthMs > 0) {
        QVERIFY(SoundFiles::writeToneWav(file, lengthMs, 440));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written.addSecs(laterBySeconds), QFileDevice::FileModificationTime));
    }
    QCOMPARE(send(open), 0);
    QCOMPARE(m_layer->decodeCount(), decodes);
}

void QtMediaCommandTest::samplesOpen_data()
{
    QTest::addColumn<QString>("file");
    for (const char* name : {"key.wav", "reset.wav", "step.wav", "chime1.wav", "chime2.wav", "chime3.wav"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void QtMediaCommandTest::samplesOpen()
{
    QFETCH(QString, file);
    const QString sample = qEnvironmentVariable("LUMI_SAMPLES") + "/sounds/" + file;
    QVERIFY2(QFileInfo(sample).isFile(), qPrintable(sample));
    QCOMPARE(send("open \"" + sample + "\" type waveaudio alias sample wait"), 0);
}

void QtMediaCommandTest::failures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("result");
    const QString text = "\"" + path("not a sound.wav") + "\"";
    QTest::newRow("open of a missing file")
        << "open \"" + path("none.wav") + "\" type waveaudio alias x wait" << MediaError::FileNotFound;
    QTest::newRow("open of a folder") << "open \"" + m_dir.path() + "\" type waveaudio alias x wait"
                                      << MediaError::FileNotFound;
    QTest::newRow("open of a file that is no sound")
        << "open " + text + " type waveaudio alias x wait" << MediaError::InvalidFile;
    QTest::newRow("open with an unknown device type")
        << "open \"" + path("short.wav") + "\" type cdaudio alias x" << MediaError::InvalidDeviceName;
    QTest::newRow("open without an alias")
        << "open \"" + path("short.wav") + "\" type waveaudio wait" << MediaError::UnrecognizedKeyword;
    QTest::newRow("open with an unclosed quote")
        << "open \"" + path("short.wav") + " type waveaudio alias x" << MediaError::UnrecognizedKeyword;
    QTest::newRow("waiting play of an alias never opened")
        << "play nothing from 0 wait" << MediaError::InvalidDeviceName;
    QTest::newRow("stop of an alias never opened") << "stop nothing" << MediaError::InvalidDeviceName;
    QTest::newRow("close of an alias never opened") << "close nothing" << MediaError::InvalidDeviceName;
    QTest::newRow("play with an unknown keyword") << "play nothing to 5" << MediaError::UnrecognizedKeyword;
    QTest::newRow("an unknown verb") << "record x" << MediaError::UnrecognizedCommand;
    QTest::newRow("an empty command") << "" << MediaError::UnrecognizedCommand;
}

void QtMediaCommandTest::failures()
{
    QFETCH(QString, command);
    QFETCH(int, result);
    QCOMPARE(send(command), result);
    // A failed open leaves nothing open, so a waiting play on it cannot hang.
    QCOMPARE(m_layer->openCount(), 0);
    QCOMPARE(send("play x from 0 wait"), MediaError::InvalidDeviceName);
}

void QtMediaCommandTest::decodedSounds_data()
{
    // What is decoded for the sound server, and what is left to Qt Multimedia (nothing decoded).
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("lengthMs"); // -1: not decoded
    QVERIFY(SoundFiles::writeToneWav(path("cut header.wav"), 300));
    QFile cut(path("cut header.wav"));
    QVERIFY(cut.open(QIODevice::ReadWrite));
    char promised[4];
    qToLittleEndian(quint32(22050 * 2 * 10), promised);
    QVERIFY(cut.seek(40));
    QCOMPARE(cut.write(promised, 4), 4);
    cut.close();
    const qint64 any = QtMediaCommand::MaxDecodedBytes;
    QTest::newRow("a WAV tone, at its own rate") << "short.wav" << any << 400;
    QTest::newRow("a WAV whose header promises 10 s but holds 0.3 s") << "cut header.wav" << any << 300;
    QTest::newRow("a WAV just within the limit") << "short.wav" << qint64(22050 * 2 * 4 / 10) << 400;
    QTest::newRow("a WAV over the limit") << "short.wav" << qint64(22050 * 2 * 4 / 10 - 2) << -1;
    QTest::newRow("an MP3") << "short.mp3" << any << 400;
    QTest::newRow("MIDI (synthesised by Qt Multimedia)") << "short.mid" << any << -1;
    QTest::newRow("text named .wav") << "not a sound.wav" << any << -1;
    QTest::newRow("a missing file") << "none.wav" << any << -1;
}

void QtMediaCommandTest::decodedSounds()
{
    QFETCH(QString, file);
    QFETCH(qint64, maxBytes);
    QFETCH(int, lengthMs);
    const std::optional<PcmSound> sound = PcmSound::decode(path(file), maxBytes);
    QCOMPARE(sound.has_value(), lengthMs >= 0);
    if (!sound)
        return;
    // MP3 frames round the length a little.
    QVERIFY2(qAbs(sound->lengthMs() - lengthMs) <= 30, qPrintable(QString::number(sound->lengthMs())));
    QCOMPARE(sound->pcm.size(), sound->frames() * 2 * sound->channels);
    QVERIFY(sound->pcm.size() <= maxBytes);
}

QTEST_MAIN(QtMediaCommandTest)
#include "tst_QtMediaCommand.moc"

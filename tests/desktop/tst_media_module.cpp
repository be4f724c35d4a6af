// The media module (everything that needs Qt Multimedia) as the real program loads it: the built
// executable copied into a folder laid out as the package installs it (bin/LB-120, and
// lib/lb-120/lumi_media.so or something else or nothing there), started as a child process on the
// test desktop with the tests' own sound server and every sound option given a sample sound in its
// settings file. `--smoke` presses the keys of route 12's set (which play their sounds), speaks the
// route's first announcement (its chime, then the speech) and ends.
#include "SoundFiles.h"
#include "formats/IniCodec.h"
#include "formats/IniRecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral("LB-120");
const QString ModulePath = QStringLiteral("lib/lb-120/lumi_media.so");

// The installed layout in a temporary folder, with the sample route 12 in a folder of its own
// (the board reads routes from the current folder).
class Layout
{
public:
    Layout()
    {
        const QFileInfo built(QStringLiteral(LUMI_PROGRAM));
        const QDir root(m_dir.path());
        m_ok =
            m_dir.isValid() && root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("lib/lb-120")) &&
            root.mkpath(QStringLiteral("routes")) && root.mkpath(QStringLiteral("home/.config")) &&
            root.mkpath(QStringLiteral("run")) &&
            QFile::copy(built.filePath(), path(QStringLiteral("bin/") + Program)) &&
            QFile::copy(built.dir().filePath(QStringLiteral("readings.csv")), path(QStringLiteral("bin/readings.csv")));
        for (const QString& file : {QStringLiteral("12.hy3"), QStringLiteral("12tp.csv")})
            m_ok = m_ok && QFile::copy(QStringLiteral(LUMI_SAMPLES "/") + file, path(QStringLiteral("routes/") + file));
        QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return m_ok; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Every sound option given its sample sound (2 has none), `key` for the key sound.
    bool writeSettings(const QString& key) const
    {
        static const char* const SoundOf[] = {"reset",  "key",  nullptr, "chime1", "chime1", "chime2",
                                              "chime3", "step", "step",  "step",   "step"};
        IniData settings;
        for (size_t k = 0; k < std::size(SoundOf); ++k) {
            if (SoundOf[k])
                settings.sound.txtSelectSound[k] =
                    QStringLiteral(LUMI_SAMPLES "/sounds/%1.wav").arg(QString::fromLatin1(SoundOf[k]));
        }
        settings.sound.txtSelectSound[1] = key;
        QFile file(path(QStringLiteral("bin/") + Program + QStringLiteral(".in4")));
        return file.open(QIODevice::WriteOnly) && file.write(IniCodec::encode(settings)) > 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// One smoke run, with the process's memory map read every few milliseconds while it runs.
struct SmokeResult
{
    int status = -1;
    QString out;
    QString err;
    // The whole maps read, the last of them, and whether any map read held Qt Multimedia.
    int reads = 0;
    bool mappedMultimedia = false;
    QByteArray lastMap;
};

SmokeResult smoke(const Layout& layout)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("LUMI_DESKTOP_DIR")})
        env.remove(name);
    QFile display(qEnvironmentVariable("LUMI_DESKTOP_DIR") + QStringLiteral("/display"));
    if (display.open(QIODevice::ReadOnly))
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.readAll().trimmed()));
    env.insert(QStringLiteral("HOME"), layout.path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), layout.path(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), layout.path(QStringLiteral("run")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(layout.path(QStringLiteral("routes")));
    process.start(layout.path(QStringLiteral("bin/") + Program), {QStringLiteral("--smoke")});

    SmokeResult result;
    if (!process.waitForStarted(10000))
        return result;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    QDeadlineTimer deadline(90000);
    while (process.state() == QProcess::Running && !deadline.hasExpired()) {
        if (maps.open(QIODevice::ReadOnly)) {
            const QByteArray map = maps.readAll();
            maps.close();
            result.mappedMultimedia = result.mappedMultimedia || map.contains("libQt6Multimedia");
            // A process on its way out shows what is left of its map: the last whole one counts.
            if (map.contains("libQt6Widgets")) {
                ++result.reads;
                result.lastMap = map;
            }
        }
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace

class MediaModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void qtMultimediaIsMappedOnlyAtItsFirstUse_data();
    void qtMultimediaIsMappedOnlyAtItsFirstUse();
    void withoutItsModuleTheBoardWorksAndSaysWhy_data();
    void withoutItsModuleTheBoardWorksAndSaysWhy();
};

void MediaModuleTest::qtMultimediaIsMappedOnlyAtItsFirstUse_data()
{
    QTest::addColumn<bool>("midiKey"); // the key sound a MIDI file, which only the module plays
    QTest::newRow("the sample sounds") << false;
    QTest::newRow("a MIDI key sound") << true;
}

void MediaModuleTest::qtMultimediaIsMappedOnlyAtItsFirstUse()
{
    QFETCH(bool, midiKey);
    Layout layout;
    QVERIFY(layout.ok());
    QVERIFY(QFile::copy(QStringLiteral(LUMI_MEDIA_MODULE), layout.path(ModulePath)));
    const QString midi = layout.path(QStringLiteral("key.mid"));
    QVERIFY(SoundFiles::writeOneNoteMidi(midi, 300));
    QVERIFY(layout.writeSettings(midiKey ? midi : QStringLiteral(LUMI_SAMPLES "/sounds/key.wav")));

    const SmokeResult run = smoke(layout);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(" spoke 「")), qPrintable(run.out));
    // The map was read while the program ran and up to a few milliseconds before its end, which
    // comes after the route set, its sounds and the announcement.
    QVERIFY(run.reads > 10);
    // The sounds went to the sound server, whose client library the program links.
    QVERIFY(run.lastMap.contains("libpulse"));
    QCOMPARE(run.mappedMultimedia, midiKey);
    QCOMPARE(run.lastMap.contains("lumi_media.so"), midiKey);
    QVERIFY2(!run.err.contains(QStringLiteral("media module")), qPrintable(run.err));
}

void MediaModuleTest::withoutItsModuleTheBoardWorksAndSaysWhy_data()
{
    QTest::addColumn<QString>("module");  // the file put at the module's place; empty for nothing
    QTest::addColumn<bool>("openFolder"); // the module's folder writable by everyone
    QTest::addColumn<QString>("why");
    const QString notOurs = QStringLiteral("is not this program's media module");
    QTest::newRow("no module") << QString() << false << QStringLiteral("lumi_media.so is not there");
    QTest::newRow("a file that is not a library") << QStringLiteral(LUMI_SAMPLES "/12tp.csv") << false << notOurs;
    // A real Qt plugin, of another interface: Qt loads such a file happily.
    QTest::newRow("another Qt plugin") << QStringLiteral(LUMI_QT_PLUGINS "/imageformats/libqgif.so") << false
                                       << notOurs;
    QTest::newRow("the module, in a folder anyone may write")
        << QStringLiteral(LUMI_MEDIA_MODULE) << true << QStringLiteral("may be changed by other users");
}

void MediaModuleTest::withoutItsModuleTheBoardWorksAndSaysWhy()
{
    QFETCH(QString, module);
    QFETCH(bool, openFolder);
    QFETCH(QString, why);
    Layout layout;
    QVERIFY(layout.ok());
    if (!module.isEmpty())
        QVERIFY(QFile::copy(module, layout.path(ModulePath)));
    if (openFolder)
        QVERIFY(QFile::setPermissions(layout.path(QStringLiteral("lib/lb-120")), QFile::Permissions(0x7777)));
    // The key sound is a MIDI file, which only the module plays; the other sounds are WAV files.
    const QString midi = layout.path(QStringLiteral("key.mid"));
    QVERIFY(SoundFiles::writeOneNoteMidi(midi, 300));
    QVERIFY(layout.writeSettings(midi));

    const SmokeResult run = smoke(layout);
    // The route is set and its announcement spoken (on the sound server) as with the module.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(" spoke 「")), qPrintable(run.out));
    QVERIFY(!run.mappedMultimedia);
    // Said once, at the first sound that needed it, with what is not played and why.
    QCOMPARE(run.err.count(QStringLiteral("are not played: the media module")), 1);
    QVERIFY2(run.err.contains(QStringLiteral("MIDI sounds")), qPrintable(run.err));
    QVERIFY2(run.err.contains(why), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(MediaModuleTest)
#include "tst_media_module.moc"

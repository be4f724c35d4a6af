/*
 * Speaks by running a child process that writes a WAV file and then playing that file. speak()
 * puts the text into a temporary folder and starts the child, finished() takes its exit and hands
 * the WAV to m_audio, and the end of the sound clears the speaking flag. m_process is set only
 * during synthesis, which tells the audio handler and finished() what stage is under way; stop()
 * can break off either stage.
 */
#include "sound/SpeechOpenJTalk.h"

#include "files/AtomicFile.h"
#include "text/AppInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

QStringList voiceFolders()
{
    QStringList folders = {QStringLiteral("/usr/share/hts-voice"), QStringLiteral("/usr/local/share/hts-voice")};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        folders.append(data + QStringLiteral("/hts-voice"));
    folders.append(AppInfo::exeFolder());
    folders.append(AppInfo::exeFolder() + QStringLiteral("/hts-voice"));
    return folders;
}

QString baseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace

SpeechOpenJTalk::Setup SpeechOpenJTalk::findSetup()
{
    Setup setup;
    setup.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    for (const char* dir : {"/var/lib/mecab/dic/open-jtalk/naist-jdic", "/usr/share/open_jtalk/dic",
                            "/usr/local/share/open_jtalk/dic", "/usr/local/dic"}) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/sys.dic")).isFile()) {
            setup.dictionary = QString::fromLatin1(dir);
            break;
        }
    }
    for (const QString& folder : voiceFolders()) {
        if (!QFileInfo(folder).isDir())
            continue;
        // Beside the executable only the folder itself; the hts-voice folders with their subfolders.
        const bool deep = folder != AppInfo::exeFolder();
        // Matched by hand, not by a name filter, which Qt compiles into a regular expression (with
        // its compiler, half a MiB of memory at start-up).
        QDirIterator it(folder, QDir::Files, deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QStringList found;
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileName().endsWith(QStringLiteral(".htsvoice"), Qt::CaseInsensitive))
                found.append(file);
        }
        // The iterator promises no order; sorting keeps the default voice, the first of the list,
        // the same from run to run. Folder order still comes before name order.
        found.sort();
        for (const QString& file : found) {
            if (!setup.voices.contains(file))
                setup.voices.append(file);
        }
    }
    return setup;
}

bool SpeechOpenJTalk::isComplete(const Setup& setup)
{
    return QFileInfo(setup.program).isExecutable() && QFileInfo(setup.dictionary).isDir() && !setup.voices.isEmpty();
}

std::unique_ptr<SpeechOpenJTalk> SpeechOpenJTalk::create(const Setup& setup, QObject* parent)
{
    if (!isComplete(setup))
        return nullptr;
    return std::unique_ptr<SpeechOpenJTalk>(new SpeechOpenJTalk(setup, parent));
}

SpeechOpenJTalk::SpeechOpenJTalk(const Setup& setup, QObject* parent) : SpeechEngine(parent), m_setup(setup)
{
    // The start of the sound needs no step here, since speak() has set the flag before the child
    // runs.
    connect(&m_audio, &SpeechAudio::playingChanged, this, [this](bool playing) {
        if (!playing && !m_process)
            setSpeaking(false);
    });
}

SpeechOpenJTalk::~SpeechOpenJTalk()
{
    // The process object is a child of this one and outlives the members, so its signals must be
    // cut first.
    stop();
}

QString SpeechOpenJTalk::displayName() const
{
    return QStringLiteral("Open JTalk");
}

QStringList SpeechOpenJTalk::arguments(const QString& textFile, const QString& wavFile) const
{
    // Rate as a speed factor (0.5 to 2), pitch as a shift in half-tones, volume stays with the player.
    const double speed = std::pow(2.0, m_rate);
    // A rate of 0.5 gives a speed of 1.41, and a pitch of -0.5 gives -3.0 half-tones.
    const double halfTones = 6.0 * m_pitch;
    return {QStringLiteral("-x"),
            m_setup.dictionary,
            QStringLiteral("-m"),
            m_setup.voices.value(m_voiceIndex),
            QStringLiteral("-r"),
            QString::number(speed, 'f', 2),
            QStringLiteral("-fm"),
            QString::number(halfTones, 'f', 1),
            QStringLiteral("-ow"),
            wavFile,
            textFile};
}

void SpeechOpenJTalk::stop()
{
    if (m_process) {
        QProcess* process = m_process;
        // Cleared and disconnected before the kill, so the exit of a cancelled child neither
        // reaches finished() nor sets m_failed.
        m_process = nullptr;
        process->disconnect(this);
        process->kill();
        // The killed child is reaped when its finished signal arrives.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        // A process that has already ended sends no further finished signal, so it is deleted from
        // here.
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
    }
    m_audio.stop();
    setSpeaking(false);
}

void SpeechOpenJTalk::speak(const QString& text)
{
    stop();
    m_failed = false;
    // Replacing the folder removes the previous one with its WAV, so stop() has to come first.
    m_work = std::make_unique<QTemporaryDir>();
    if (!m_work->isValid()) {
        m_failed = true;
        return;
    }
    const QString textFile = m_work->filePath(QStringLiteral("text.txt"));
    const QString wavFile = m_work->filePath(QStringLiteral("speech.wav"));
    // A text cut short by a full disk would be spoken cut short: better not at all.
    if (AtomicFile::write(textFile, text.toUtf8() + '\n')) {
        m_failed = true;
        return;
    }

    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Set before start(), which may report FailedToStart at once: finished() ignores a process
    // that is not m_process.
    m_process = process;
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        finished(process, exitCode, status == QProcess::CrashExit);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A crash is followed by the finished signal, which handles it; a failed start sends no
        // finished signal.
        if (error == QProcess::FailedToStart)
            finished(process, -1, true);
    });
    setSpeaking(true);
    process->start(m_setup.program, arguments(textFile, wavFile));
}

void SpeechOpenJTalk::finished(QProcess* process, int exitCode, bool crashed)
{
    if (process != m_process)
        return;
    // Cleared before the sound plays, or the audio handler would not take the sound's end as the
    // end of speaking.
    m_process = nullptr;
    process->deleteLater();
    const QString wavFile = m_work ? m_work->filePath(QStringLiteral("speech.wav")) : QString();
    if (crashed || exitCode != 0 || !QFileInfo(wavFile).isFile()) {
        m_failed = true;
        setSpeaking(false);
        return;
    }
    m_audio.playFile(wavFile);
}

std::optional<int32_t> SpeechOpenJTalk::state() const
{
    // A failure holds until the next speak(); stop() leaves it standing.
    if (m_failed)
        return StateStopNow;
    return isSpeaking() ? StateSpeaking : StateReady;
}

QStringList SpeechOpenJTalk::voices() const
{
    QStringList names;
    for (const QString& file : m_setup.voices)
        names.append(baseName(file));
    return names;
}

QString SpeechOpenJTalk::voice() const
{
    return baseName(m_setup.voices.value(m_voiceIndex));
}

void SpeechOpenJTalk::setVoice(const QString& name)
{
    const int index = int(voices().indexOf(name));
    // An unknown name leaves the voice as it was; of two files with the same base name the first
    // is taken.
    if (index >= 0)
        m_voiceIndex = index;
}

void SpeechOpenJTalk::setSpeaking(bool speaking)
{
    // stop() may get here twice, through the audio handler and directly, and listeners must hear
    // of the end once.
    if (m_speaking == speaking)
        return;
    m_speaking = speaking;
    emit speakingChanged(speaking);
}

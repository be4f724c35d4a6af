#pragma once

#include "sound/SpeechAudio.h"
#include "sound/SpeechEngine.h"

#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// Japanese speech by Open JTalk: the open_jtalk program, run as a child process with its
// arguments as a list (never through a shell), writes a WAV file that then plays through Qt
// Multimedia. Needs the program, its dictionary and a voice file (.htsvoice).
class SpeechOpenJTalk : public SpeechEngine
{
    Q_OBJECT

public:
    struct Setup
    {
        QString program;    // the open_jtalk executable
        QString dictionary; // the dictionary folder (-x)
        QStringList voices; // voice files (-m), the first one the default
    };

    // Looks for the program on the PATH, the dictionary in its usual folders and voice files in
    // the usual hts-voice folders and beside the executable. Incomplete when something is missing.
    static Setup findSetup();
    static bool isComplete(const Setup& setup);

    // Null when the setup is incomplete.
    static std::unique_ptr<SpeechOpenJTalk> create(const Setup& setup, QObject* parent = nullptr);
    ~SpeechOpenJTalk() override;

    QString id() const override { return QStringLiteral("open-jtalk"); }
    QString displayName() const override;

    void stop() override;
    void speak(const QString& text) override;
    std::optional<int32_t> state() const override;
    bool isSpeaking() const override { return m_process || m_audio.isPlaying(); }

    Features features() const override { return {true, true, true, true}; }
    QStringList voices() const override;
    QString voice() const override;
    void setVoice(const QString& name) override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override { m_rate = std::clamp(rate, -1.0, 1.0); }
    double pitch() const override { return m_pitch; }
    void setPitch(double pitch) override { m_pitch = std::clamp(pitch, -1.0, 1.0); }
    double volume() const override { return m_audio.volume(); }
    void setVolume(double volume) override { m_audio.setVolume(volume); }

    // The arguments of one synthesis of the text file into the WAV file.
    QStringList arguments(const QString& textFile, const QString& wavFile) const;

private:
    SpeechOpenJTalk(const Setup& setup, QObject* parent);
    void finished(QProcess* process, int exitCode, bool crashed);
    void setSpeaking(bool speaking);

    Setup m_setup;
    int m_voiceIndex = 0;
    double m_rate = 0.0;
    double m_pitch = 0.0;
    QProcess* m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_work;
    SpeechAudio m_audio;
    bool m_speaking = false;
    bool m_failed = false;
};

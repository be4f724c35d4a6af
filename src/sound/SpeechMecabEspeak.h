#pragma once

#include "sound/SpeechAudio.h"
#include "sound/SpeechEngine.h"

#include <memory>

class SpeechKana;

// Japanese speech with nothing but stock Debian packages: MeCab reads the text (kanji included)
// into katakana, espeak-ng's Japanese voice synthesises that in-process, and the audio plays
// asynchronously (SpeechAudio), so speak() returns at once and stop() cuts it off.
class SpeechMecabEspeak : public SpeechEngine
{
    Q_OBJECT

public:
    // Null when MeCab, its dictionary or espeak-ng's Japanese voice is missing; `why` then says
    // which, in one line that names the package to install. espeak-ng itself starts at the first
    // synthesis.
    static std::unique_ptr<SpeechMecabEspeak> create(QObject* parent = nullptr, QString* why = nullptr);
    ~SpeechMecabEspeak() override;

    QString id() const override { return QStringLiteral("mecab-espeak"); }
    QString displayName() const override;

    void stop() override;
    void speak(const QString& text) override;
    std::optional<int32_t> state() const override;
    bool isSpeaking() const override { return m_audio.isPlaying(); }

    Features features() const override { return {true, true, true, true}; }
    QStringList voices() const override;
    QString voice() const override { return m_voice; }
    void setVoice(const QString& name) override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override;
    double pitch() const override { return m_pitch; }
    void setPitch(double pitch) override;
    double volume() const override { return m_audio.volume(); }
    void setVolume(double volume) override;

    // The katakana reading of a text, and its synthesis (empty on failure); speak() uses both.
    QString reading(const QString& text) const;
    SpeechPcm synthesize(const QString& katakana);
    // What the last speak() synthesised, for checks.
    const SpeechPcm& lastPcm() const { return m_lastPcm; }

private:
    SpeechMecabEspeak(std::unique_ptr<SpeechKana> kana, QObject* parent);

    std::unique_ptr<SpeechKana> m_kana;
    SpeechAudio m_audio;
    SpeechPcm m_lastPcm;
    QString m_voice = QStringLiteral("ja");
    double m_rate = 0.0;
    double m_pitch = 0.0;
    bool m_failed = false;
};

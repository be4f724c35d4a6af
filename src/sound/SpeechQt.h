#pragma once

#include "sound/SpeechEngine.h"

#include <QList>
#include <QVoice>

#include <memory>

class QTextToSpeech;

// Speech by Qt TextToSpeech's default engine (the native speech service of the system), in a
// Japanese voice where the engine has one.
class SpeechQt : public SpeechEngine
{
    Q_OBJECT

public:
    // Null when Qt TextToSpeech has no engine.
    static std::unique_ptr<SpeechQt> create(QObject* parent = nullptr);
    static bool isInstalled();
    ~SpeechQt() override;

    QString id() const override { return QStringLiteral("qt"); }
    QString displayName() const override;

    void stop() override;
    void speak(const QString& text) override;
    std::optional<int32_t> state() const override;
    bool isSpeaking() const override;

    Features features() const override { return {true, true, true, true}; }
    QStringList voices() const override;
    QString voice() const override;
    void setVoice(const QString& name) override;
    double rate() const override;
    void setRate(double rate) override;
    double pitch() const override;
    void setPitch(double pitch) override;
    double volume() const override;
    void setVolume(double volume) override;

private:
    SpeechQt(QTextToSpeech* speech, QObject* parent);

    QTextToSpeech* m_speech;
    QList<QVoice> m_voices;
};

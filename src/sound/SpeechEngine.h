#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// A text-to-speech engine as the announcements use it: stop; speak, which returns at once while
// the engine goes on speaking; a state value read right after speaking, where -1 means "stop
// now" (an engine without such a state returns none); and the voice, rate, pitch and volume the
// voice settings dialog offers where the engine has them.
class SpeechEngine : public QObject
{
    Q_OBJECT

public:
    // State values.
    static constexpr int32_t StateReady = 0;
    static constexpr int32_t StateSpeaking = 1;
    static constexpr int32_t StateStopNow = -1;

    // Which of the settings this engine offers.
    struct Features
    {
        bool voice = false;
        bool rate = false;
        bool pitch = false;
        bool volume = false;
    };

    using QObject::QObject;
    ~SpeechEngine() override = default;

    // A short name that identifies the engine in the settings file ("open-jtalk", ...).
    virtual QString id() const = 0;
    // The name shown in the voice settings dialog.
    virtual QString displayName() const = 0;

    virtual void stop() = 0;
    virtual void speak(const QString& text) = 0;
    virtual std::optional<int32_t> state() const { return std::nullopt; }
    virtual bool isSpeaking() const = 0;

    virtual Features features() const { return {}; }
    virtual QStringList voices() const { return {}; }
    virtual QString voice() const { return {}; }
    virtual void setVoice(const QString& /*name*/) {}
    // Rate and pitch from -1 (slowest, lowest) through 0 (the engine's normal) to 1; volume 0 to 1.
    virtual double rate() const { return 0.0; }
    virtual void setRate(double /*rate*/) {}
    virtual double pitch() const { return 0.0; }
    virtual void setPitch(double /*pitch*/) {}
    virtual double volume() const { return 1.0; }
    virtual void setVolume(double /*volume*/) {}

signals:
    // Speaking started or ended (also when it was stopped).
    void speakingChanged(bool speaking);
};

/*
 * Passes the engine interface on to a QTextToSpeech object, which holds the state, rate, pitch,
 * volume and current voice. Only the voice list is kept here, read once in the constructor after
 * the language is set.
 */
#include "sound/SpeechQt.h"

#include <QLocale>
#include <QTextToSpeech>

bool SpeechQt::isInstalled()
{
    // Lists the engine plugins without creating a QTextToSpeech, so no speech service is started.
    return !QTextToSpeech::availableEngines().isEmpty();
}

std::unique_ptr<SpeechQt> SpeechQt::create(QObject* parent)
{
    if (!isInstalled())
        return nullptr;
    auto* speech = new QTextToSpeech();
    // An engine already in the error state after construction is given up; it has no parent yet,
    // so it is deleted by hand.
    if (speech->state() == QTextToSpeech::Error) {
        delete speech;
        return nullptr;
    }
    return std::unique_ptr<SpeechQt>(new SpeechQt(speech, parent));
}

SpeechQt::SpeechQt(QTextToSpeech* speech, QObject* parent) : SpeechEngine(parent), m_speech(speech)
{
    m_speech->setParent(this);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QLocale& locale : m_speech->availableLocales()) {
        if (locale.language() == QLocale::Japanese) {
            m_speech->setLocale(locale);
            break;
        }
    }
    // When no listed locale is Japanese and the current one is not either, Japanese is requested
    // directly.
    if (m_speech->locale().language() != QLocale::Japanese)
        m_speech->setLocale(japanese);
    // Must follow the locale choice, because availableVoices() returns the voices of the current
    // locale.
    m_voices = m_speech->availableVoices();
    // Every state other than Speaking is signalled as false, so false can arrive several times in
    // a row.
    connect(m_speech, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { emit speakingChanged(state == QTextToSpeech::Speaking); });
}

SpeechQt::~SpeechQt()
{
    m_speech->stop();
}

QString SpeechQt::displayName() const
{
    return QStringLiteral("Qt TextToSpeech");
}

void SpeechQt::stop()
{
    m_speech->stop();
}

void SpeechQt::speak(const QString& text)
{
    m_speech->say(text);
}

std::optional<int32_t> SpeechQt::state() const
{
    switch (m_speech->state()) {
    case QTextToSpeech::Speaking:
        return StateSpeaking;
    case QTextToSpeech::Error:
        return StateStopNow;
    // Paused and any other remaining state count as ready.
    default:
        return StateReady;
    }
}

bool SpeechQt::isSpeaking() const
{
    return m_speech->state() == QTextToSpeech::Speaking;
}

QStringList SpeechQt::voices() const
{
    QStringList names;
    for (const QVoice& v : m_voices)
        names.append(v.name());
    return names;
}

QString SpeechQt::voice() const
{
    return m_speech->voice().name();
}

void SpeechQt::setVoice(const QString& name)
{
    // A name that is not in the list leaves the current voice in place.
    for (const QVoice& v : m_voices) {
        if (v.name() == name) {
            m_speech->setVoice(v);
            return;
        }
    }
}

double SpeechQt::rate() const
{
    return m_speech->rate();
}

void SpeechQt::setRate(double rate)
{
    m_speech->setRate(std::clamp(rate, -1.0, 1.0));
}

double SpeechQt::pitch() const
{
    return m_speech->pitch();
}

void SpeechQt::setPitch(double pitch)
{
    m_speech->setPitch(std::clamp(pitch, -1.0, 1.0));
}

double SpeechQt::volume() const
{
    return m_speech->volume();
}

void SpeechQt::setVolume(double volume)
{
    m_speech->setVolume(std::clamp(volume, 0.0, 1.0));
}

/*
 * Each request is written to `calls` before the flag changes and the signal goes out. stop()
 * signals only if speech was on, speak() signals on every call, and spoken() rebuilds the texts
 * from the log.
 */
#include "support/SpeechScripted.h"

void SpeechScripted::stop()
{
    calls.append(QStringLiteral("stop"));
    if (m_speaking) {
        m_speaking = false;
        emit speakingChanged(false);
    }
}

void SpeechScripted::speak(const QString& text)
{
    calls.append(QStringLiteral("speak:") + text);
    m_speaking = true;
    emit speakingChanged(true);
}

std::optional<int32_t> SpeechScripted::state() const
{
    calls.append(QStringLiteral("state"));
    return nextState;
}

QStringList SpeechScripted::spoken() const
{
    QStringList texts;
    for (const QString& call : calls) {
        if (call.startsWith(QStringLiteral("speak:")))
            texts.append(call.mid(6));
    }
    return texts;
}

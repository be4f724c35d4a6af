#pragma once

#include "sound/SpeechEngine.h"

#include <QStringList>

// An engine that speaks nothing and records what it was asked, for tests: every call lands in
// `calls` ("stop", "speak:<text>", "state"); `nextState` is what state() answers.
class SpeechScripted : public SpeechEngine
{
    Q_OBJECT

public:
    using SpeechEngine::SpeechEngine;

    QString id() const override { return QStringLiteral("scripted"); }
    QString displayName() const override { return QStringLiteral("scripted"); }

    void stop() override;
    void speak(const QString& text) override;
    std::optional<int32_t> state() const override;
    bool isSpeaking() const override { return m_speaking; }

    // The texts spoken, in order.
    QStringList spoken() const;

    mutable QStringList calls;
    std::optional<int32_t> nextState = StateSpeaking;

private:
    bool m_speaking = false;
};

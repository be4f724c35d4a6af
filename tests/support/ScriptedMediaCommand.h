#pragma once

#include "sound/MediaCommand.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A media-command layer for tests: it plays nothing, records every command in the order sent, and
// answers each with the result scripted for its verb (0 unless told otherwise).
class ScriptedMediaCommand : public MediaCommand
{
public:
    int sendString(const QString& command) override;

    // The commands in the order sent.
    const QStringList& commands() const { return m_sent; }
    void clear() { m_sent.clear(); }

    // Every later command whose first word is `verb` (any letter case) returns `result`.
    void setResult(const QString& verb, int result);

    // Called with each command as text when it arrives, so a test can interleave it with other events.
    void setObserver(std::function<void(const QString& command)> observer) { m_observer = std::move(observer); }

private:
    QStringList m_sent;
    QHash<QString, int> m_results;
    std::function<void(const QString&)> m_observer;
};

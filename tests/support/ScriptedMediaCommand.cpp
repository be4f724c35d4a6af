#include "support/ScriptedMediaCommand.h"

#include "text/Cp932.h"

int ScriptedMediaCommand::sendString(const QByteArray& command)
{
    m_sent << command;
    const QString text = Cp932::toUnicode(command);
    if (m_observer)
        m_observer(text);
    const QString verb = text.section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
    return m_results.value(verb, MediaError::None);
}

QStringList ScriptedMediaCommand::commands() const
{
    QStringList texts;
    for (const QByteArray& command : m_sent)
        texts << Cp932::toUnicode(command);
    return texts;
}

void ScriptedMediaCommand::setResult(const QString& verb, int result)
{
    m_results.insert(verb.toLower(), result);
}

/*
 * Records commands and answers them from a table keyed by lower-case verb.
 */
#include "support/ScriptedMediaCommand.h"

int ScriptedMediaCommand::sendString(const QString& command)
{
    m_sent << command;
    // The observer runs before the lookup, so a result it sets already applies to this command.
    if (m_observer)
        m_observer(command);
    // "  PLAY x" gives "play": leading spaces are skipped.
    const QString verb = command.section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
    return m_results.value(verb, MediaError::None);
}

void ScriptedMediaCommand::setResult(const QString& verb, int result)
{
    m_results.insert(verb.toLower(), result);
}

/*
 * Builds a fresh server for each start and destroys it on stop, so owning a server is the same as
 * running, while the token outlives them all. setKeptFile must name the file before setTokenKept
 * can write or delete it; neither touches the token in use. runningChanged is emitted only after
 * the members hold the new state.
 */
#include "remote/RemoteControl.h"

#include "remote/RemoteServer.h"
#include "remote/RemoteToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

RemoteControl::RemoteControl(RemoteConsole& console, const QString& token, QObject* parent)
    : QObject(parent), m_console(console), m_token(token)
{
}

RemoteControl::~RemoteControl() = default;

bool RemoteControl::start(const RemoteAddress& where, QString* error)
{
    // The old server goes first, as it may hold the very port asked for. A failed start therefore
    // leaves nothing running.
    m_server.reset();
    auto server = std::make_unique<RemoteServer>(m_console, m_token);
    if (!server->start(where, error)) {
        emit runningChanged(false);
        return false;
    }
    m_where = where;
    // With port 0 the system picks one, so the port really bound is recorded.
    m_where.port = server->port();
    m_server = std::move(server);
    emit runningChanged(true);
    return true;
}

void RemoteControl::stop()
{
    if (!m_server)
        return;
    m_server.reset();
    emit runningChanged(false);
}

QString RemoteControl::operatorUrl() const
{
    return m_server ? m_server->operatorUrl() : QString();
}

void RemoteControl::setKeptFile(const QString& path, bool fromCommandLine, bool kept)
{
    m_keptFile = path;
    m_keptByCommandLine = fromCommandLine;
    m_kept = kept;
}

bool RemoteControl::setTokenKept(bool keep, QString* error)
{
    if (keep == m_kept)
        return true;
    if (m_keptByCommandLine || m_keptFile.isEmpty()) {
        *error = QStringLiteral("トークンの保存先はコマンドラインで決まっています");
        return false;
    }
    if (keep) {
        // The user's folder may not be there yet on a first start.
        const QString folder = QFileInfo(m_keptFile).absolutePath();
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("%1: フォルダーを作れません").arg(folder);
            return false;
        }
        if (auto failed = RemoteToken::store(m_keptFile, m_token)) {
            *error = *failed;
            return false;
        }
    } else if (QFile::exists(m_keptFile) && !QFile::remove(m_keptFile)) {
        *error = QStringLiteral("%1: 削除できません").arg(m_keptFile);
        return false;
    }
    // Reached only once the file matches the choice; after a failure the earlier choice stands.
    m_kept = keep;
    return true;
}

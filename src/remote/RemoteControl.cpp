/*
 * Switches the remote server on and off by creating and destroying a RemoteServer, emitting
 * runningChanged once m_server reflects the outcome.
 */
#include "remote/RemoteControl.h"

#include "remote/RemoteServer.h"

RemoteControl::RemoteControl(RemoteConsole& console, const QString& token, QObject* parent)
    : QObject(parent), m_console(console), m_token(token)
{
}

RemoteControl::~RemoteControl() = default;

bool RemoteControl::start(const RemoteAddress& where, QString* error)
{
    // The old server goes first so that its port can be bound again.
    m_server.reset();
    auto server = std::make_unique<RemoteServer>(m_console, m_token);
    if (!server->start(where, error)) {
        emit runningChanged(false);
        return false;
    }
    m_where = where;
    // Port 0 lets the system choose, so the port really bound is kept.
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

#pragma once

#include "remote/RemoteAddress.h"

#include <QObject>
#include <QString>

#include <memory>

class RemoteConsole;
class RemoteServer;

// The remote console switched on and off: one token for the life of the program (or the one
// kept in a file), and a server while it is on. Off, nothing listens.
class RemoteControl : public QObject
{
    Q_OBJECT

public:
    RemoteControl(RemoteConsole& console, const QString& token, QObject* parent = nullptr);
    ~RemoteControl() override;

    // Starts the server on the address (stopping one that runs); false with `error` set when it
    // cannot listen there.
    bool start(const RemoteAddress& where, QString* error);
    void stop();
    bool isRunning() const { return m_server != nullptr; }
    RemoteServer* server() const { return m_server.get(); }
    // The address it listens on, as last started.
    const RemoteAddress& address() const { return m_where; }
    // The operator page's address with the token; empty while off.
    QString operatorUrl() const;

signals:
    void runningChanged(bool running);

private:
    RemoteConsole& m_console;
    QString m_token;
    RemoteAddress m_where;
    std::unique_ptr<RemoteServer> m_server;
};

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

    // The file that keeps the token across starts: given on the command line ("--remote-token"),
    // which always keeps it, or the one in the user's folder, which keeps it while the window's
    // choice says so. `kept`: the token was read from there or written there at start.
    void setKeptFile(const QString& path, bool fromCommandLine, bool kept);
    const QString& keptFile() const { return m_keptFile; }
    bool keptByCommandLine() const { return m_keptByCommandLine; }
    bool isTokenKept() const { return m_kept; }
    // Writes the token to the kept file, or removes the file so that the next start makes a new
    // token; false with `error` set when the file cannot be written or removed. The token in use
    // stays the same either way, so the pages open now go on working.
    bool setTokenKept(bool keep, QString* error);

signals:
    void runningChanged(bool running);

private:
    RemoteConsole& m_console;
    QString m_token;
    RemoteAddress m_where;
    QString m_keptFile;
    bool m_keptByCommandLine = false;
    bool m_kept = false;
    std::unique_ptr<RemoteServer> m_server;
};

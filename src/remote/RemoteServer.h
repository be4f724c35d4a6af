#pragma once

#include "remote/RateLimiter.h"
#include "remote/RemoteAddress.h"
#include "remote/RemoteButtons.h"
#include "remote/RemoteHosts.h"
#include "remote/RemoteState.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QPointer>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;
class RemoteListener;

// The console and the board as the remote console reads and presses them.
class RemoteConsole
{
public:
    virtual ~RemoteConsole() = default;
    // The state at this moment.
    virtual RemoteState state() const = 0;
    // Presses a button as a click on the console does: the console's own handler runs, with
    // every rule, sound and message of a click.
    virtual void press(RemoteButtons::Button button) = 0;
    // Why a timetable drive at `speed` cannot start now (empty when it can), starting one, and
    // ending one. A console without drives refuses them all.
    virtual QString driveProblem(int speed) const
    {
        Q_UNUSED(speed);
        return QStringLiteral("時刻表運行はできません");
    }
    virtual void startDrive(int speed) { Q_UNUSED(speed); }
    virtual void stopDrive() {}
    // From now on calls `changed` whenever the state may have changed (nothing: stops calling);
    // it may be called often and from inside the console's handlers, and must stay cheap.
    virtual void watch(std::function<void()> changed) = 0;
};

// The remote console's server: the operator page "/", the live board "/board", the API
// ("/api/state", "/api/press") and the state pushed over the WebSocket "/ws". Every request
// needs the token; requests are bounded in size, rate and number of open connections. It
// listens from start() until it is destroyed.
class RemoteServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr int MaxBodyBytes = 1024;
    // Per client address, counted apart for requests with the token and without it.
    static constexpr int MaxRequestsPerSecond = 30;
    // Presses from every address together.
    static constexpr int MaxPressesPerSecond = 30;
    // Open connections that have shown the token; those that have not have a budget of their
    // own, and the oldest of them is let go for a newcomer.
    static constexpr int MaxConnections = 32;
    static constexpr int MaxUnprovenConnections = 16;
    static constexpr int MaxWebSockets = 16;
    // A WebSocket with a state still unsent only ever gets the newest state after it; one that
    // stays behind this long is closed.
    static constexpr int MaxWebSocketBehindMs = 10000;
    // A connection that sends more than this for one request is closed: no request of this API
    // comes near it. The count starts again with each request, so a kept-alive client that asks
    // again and again is answered for as long as it stays.
    static constexpr qint64 MaxBytesPerConnection = 256 * 1024;
    // A connection whose answers wait unsent beyond this (its client does not read them) is
    // closed: nothing is kept for it without bound.
    static constexpr qint64 MaxUnsentBytes = 256 * 1024;
    // How soon the machine's names and addresses are read again when a request names a host
    // not among them (an interface may have come up or changed its address since).
    static constexpr int HostsRefreshMs = 5000;

    // How long a request head, and then its body, may take to arrive, and how long a connection
    // may sit idle before its first request or between requests. Tests shorten them.
    struct Timeouts
    {
        int requestMs = 10000;
        int idleMs = 30000;
    };

    RemoteServer(RemoteConsole& console, const QString& token, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens on the address; false with `error` set when it cannot.
    bool start(const RemoteAddress& where, QString* error);
    uint16_t port() const;
    // The operator page's address with the token, for people: on an address that listens on
    // every interface, the first address of this machine on the network.
    QString operatorUrl() const;
    int webSocketCount() const { return int(m_sockets.size()); }
    // The most bytes waiting to go out on any one WebSocket.
    qint64 webSocketBacklog() const;
    // Every byte the server holds for its connections: what waits to be sent, and what arrived
    // and waits to be read.
    qint64 bufferedBytes() const;
    // The steady clock of the rate limit, in milliseconds; tests install their own.
    void setClock(std::function<int64_t()> nowMs) { m_now = std::move(nowMs); }
    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }
    const Timeouts& timeouts() const { return m_timeouts; }

    // Compares the state with what was last pushed and pushes it when it changed. It runs once
    // the event loop is back after the console said its state may have changed (many such
    // words at once give one comparison), and never on a timer.
    void pushIfChanged();

    // A connection whose first request head is a WebSocket upgrade: taken over (to "/ws" with
    // the token) or answered with a refusal; false for any other request.
    bool takeUpgrade(QTcpSocket* socket, const QByteArray& head);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The console's state, busy also while a press of this server runs.
    RemoteState currentState() const;
    bool authorized(const QHttpServerRequest& request) const;
    // 421 when `host` (the Host header's value) does not name this machine, 403 when `origin` is
    // present and is not the server's own on a request that changes something; 0 to go on.
    int refusalForForeign(const QByteArray& host, const QByteArray& origin, bool changes);
    void answer(const QHttpServerRequest& request, QTcpSocket* socket, bool withToken);
    void acceptWebSockets();
    void runWaitingPress();
    void runWaitingDrive();
    void stateMayHaveChanged();
    void sendLatest(QWebSocket* socket);
    void reply(const QHttpServerRequest& request, QTcpSocket* socket, int status, const QByteArray& type,
               const QByteArray& body);
    void replyJson(const QHttpServerRequest& request, QTcpSocket* socket, int status, const QJsonObject& object);

    RemoteConsole& m_console;
    QString m_token;
    RemoteListener* m_listener = nullptr;
    RemoteAddress m_where;
    RemoteHosts m_hosts;
    qint64 m_hostsReadAt = 0;
    RateLimiter m_rate{MaxRequestsPerSecond};
    RateLimiter m_rateWithoutToken{MaxRequestsPerSecond};
    RateLimiter m_presses{MaxPressesPerSecond};
    Timeouts m_timeouts;
    QElapsedTimer m_clock;
    std::function<int64_t()> m_now;
    std::optional<RemoteButtons::Button> m_waitingPress;
    std::optional<int> m_waitingDrive;
    bool m_pressing = false;
    QWebSocketServer m_webSockets{QStringLiteral("LB-120"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    bool m_pushWaiting = false;
    QByteArray m_lastPushed;
};

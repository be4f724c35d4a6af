#include "remote/RemoteServer.h"

#include "remote/RemoteToken.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace {

// The pages, by the only paths that serve them: nothing in a request names a file.
struct Page
{
    const char* path;
    const char* resource;
};
constexpr Page Pages[] = {
    {"/", ":/remote/pages/index.html"},
    {"/board", ":/remote/pages/board.html"},
};

bool isPage(const QString& path)
{
    return std::any_of(std::begin(Pages), std::end(Pages),
                       [&](const Page& page) { return path == QLatin1String(page.path); });
}

QByteArray resourceBytes(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with the script both pages share written in where it names it, so that the page needs
// no second request (which would have to carry the token too).
QByteArray pageBytes(const char* resource)
{
    static const QByteArray shared =
        "<script>\n" + resourceBytes(QStringLiteral(":/remote/pages/follow.js")) + "</script>";
    return resourceBytes(QString::fromLatin1(resource)).replace("<!--follow.js-->", shared);
}

QJsonObject errorObject(const QString& error, const QString& message)
{
    return {{QStringLiteral("error"), error}, {QStringLiteral("message"), message}};
}

// The plain text of a refusal for a request meant for another site.
QByteArray foreignText(int status)
{
    return status == 421
               ? QStringLiteral("このアドレスでは使えません。このコンピューターのアドレスか名前で開いてください。\n")
                     .toUtf8()
               : QStringLiteral("ほかのサイトのページからは操作できません。\n").toUtf8();
}

} // namespace

// What the listener knows of one connection: whether it has shown the token, the bytes of the
// request it is receiving, and the one timer that lets it go when it holds its place for nothing.
class ConnectionWatch : public QObject
{
public:
    explicit ConnectionWatch(QTcpSocket* socket, quint64 serial) : QObject(socket), serial(serial)
    {
        timer.setSingleShot(true);
    }

    const quint64 serial;
    QTimer timer{this};
    QByteArray request;
    qint64 bytesIn = 0;
    bool handedOver = false;
    bool upgraded = false;
    bool proven = false;
    bool headChecked = false;
    // The client asked for the connection to end with this answer.
    bool closeAfter = false;
    int skipReads = 0;
};

namespace {

// Where the head of `bytes` ends (past its blank line), whether its lines end in LF alone, or
// -1 while it has not ended.
qsizetype headEnd(const QByteArray& bytes, bool* lfOnly)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    if (lf >= 0 && (crlf < 0 || lf < crlf)) {
        *lfOnly = true;
        return lf + 2;
    }
    *lfOnly = false;
    return crlf < 0 ? -1 : crlf + 4;
}

// The value of the header `name` (in lower case) in a request head, null when it has none.
QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void refuse(QTcpSocket* socket, const QByteArray& status)
{
    // What is waiting is dropped unread, so the HTTP side never sees the refused request.
    socket->readAll();
    socket->write("HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    socket->disconnectFromHost();
}

} // namespace

// Accepts the connections of the server and keeps them from holding their places: a request head
// must arrive within the request time of its first byte and its body within the request time too
// (else 408), a connection idle between requests is closed, and one that sends more than a
// request of this API can need is closed. Connections that have not shown the token have a budget
// of their own (the oldest is let go for a newcomer), so they never take the places of those that
// have: at most RemoteServer::MaxConnections of these are open at once. The listener reads every
// request head itself: a head that is not HTTP/1.0 or 1.1, or whose lines end in LF alone, is
// refused at once; the first one, if a WebSocket upgrade, goes to the server's WebSocket side (or
// is refused there), everything else to the HTTP side, which reads the request from the start.
class RemoteListener : public QTcpServer
{
public:
    static constexpr int MaxHeadBytes = 8192;

    RemoteListener(RemoteServer& server) : QTcpServer(&server), m_server(server) {}

    // The server answered a whole request on `socket`; `authorized` whether it had the token.
    void requestDone(QTcpSocket* socket, bool authorized)
    {
        ConnectionWatch* watch = watchOf(socket);
        if (!watch)
            return;
        watch->proven = watch->proven || authorized;
        watch->request.clear();
        watch->bytesIn = 0;
        watch->headChecked = false;
        watch->timer.start(m_server.timeouts().idleMs);
    }

    bool closesAfter(const QTcpSocket* socket) const
    {
        const ConnectionWatch* watch = watchOf(socket);
        return watch && watch->closeAfter;
    }

    void upgraded(QTcpSocket* socket)
    {
        if (ConnectionWatch* watch = watchOf(socket)) {
            watch->upgraded = watch->proven = true;
            watch->timer.stop();
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        auto* watch = new ConnectionWatch(socket, ++m_serial);
        m_watches.insert(socket, watch);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_watches.remove(socket); });
        if (!makeRoomFor(socket)) {
            socket->write("HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        connect(socket, &QIODevice::readyRead, socket, [this, socket] { readFrom(socket); });
        connect(&watch->timer, &QTimer::timeout, socket, [socket, watch] { timedOut(socket, watch); });
        // Until its first byte, a connection is idle.
        watch->timer.start(m_server.timeouts().idleMs);
    }

private:
    static void timedOut(QTcpSocket* socket, ConnectionWatch* watch)
    {
        if (watch->upgraded)
            return;
        bool lfOnly = false;
        // A head that came whole with its body late is told so; anything else is just let go.
        if (!watch->request.isEmpty() && headEnd(watch->request, &lfOnly) >= 0)
            refuse(socket, "408 Request Timeout");
        else
            socket->abort();
    }

    void readFrom(QTcpSocket* socket)
    {
        ConnectionWatch* watch = watchOf(socket);
        if (!watch || watch->upgraded)
            return;
        if (watch->skipReads > 0) {
            --watch->skipReads;
            return;
        }
        // Runs before the HTTP side reads, so what is available now has not been counted.
        const QByteArray arrived = socket->peek(socket->bytesAvailable());
        watch->bytesIn += arrived.size();
        if (watch->bytesIn > RemoteServer::MaxBytesPerConnection) {
            QMetaObject::invokeMethod(socket, &QAbstractSocket::abort, Qt::QueuedConnection);
            return;
        }
        if (arrived.isEmpty())
            return;
        if (watch->request.isEmpty())
            watch->timer.start(m_server.timeouts().requestMs);
        if (watch->request.size() < MaxHeadBytes + RemoteServer::MaxBodyBytes)
            watch->request += arrived;
        if (watch->headChecked)
            return;
        bool lfOnly = false;
        const qsizetype end = headEnd(watch->request, &lfOnly);
        if (end < 0) {
            if (watch->request.size() >= MaxHeadBytes)
                refuse(socket, "431 Request Header Fields Too Large");
            return;
        }
        watch->headChecked = true;
        const QByteArray requestLine = watch->request.left(watch->request.indexOf('\n')).trimmed();
        if (lfOnly) {
            refuse(socket, "400 Bad Request");
            return;
        }
        if (!requestLine.endsWith(" HTTP/1.1") && !requestLine.endsWith(" HTTP/1.0")) {
            refuse(socket, "505 HTTP Version Not Supported");
            return;
        }
        // HTTP/1.0 ends the connection after each answer unless asked to keep it; 1.1 keeps it
        // unless asked to end it.
        const QByteArray connection = headerValue(watch->request.left(end), "connection").toLower();
        watch->closeAfter =
            requestLine.endsWith(" HTTP/1.0") ? !connection.contains("keep-alive") : connection.contains("close");
        if (watch->handedOver)
            return;
        watch->handedOver = true;
        if (m_server.takeUpgrade(socket, watch->request.left(end)))
            return;
        addPendingConnection(socket);
        emit newConnection();
        // The HTTP side reads what is waiting already once it has taken the connection; this
        // listener has counted it.
        watch->skipReads = 1;
        QMetaObject::invokeMethod(socket, &QIODevice::readyRead, Qt::QueuedConnection);
    }

    // Lets the oldest connection without the token go when those are over their budget; false
    // when the newcomer finds every place of the connections with the token taken.
    bool makeRoomFor(QTcpSocket* newcomer)
    {
        int proven = 0;
        int unproven = 0;
        QTcpSocket* oldest = nullptr;
        quint64 oldestSerial = 0;
        for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
            const ConnectionWatch* watch = watchOf(socket);
            if (socket == newcomer || !watch || socket->state() != QAbstractSocket::ConnectedState || watch->upgraded)
                continue;
            if (watch->proven) {
                ++proven;
            } else {
                ++unproven;
                if (!oldest || watch->serial < oldestSerial)
                    oldest = socket, oldestSerial = watch->serial;
            }
        }
        if (proven >= RemoteServer::MaxConnections)
            return false;
        if (unproven >= RemoteServer::MaxUnprovenConnections && oldest)
            oldest->abort();
        return true;
    }

    ConnectionWatch* watchOf(const QTcpSocket* socket) const { return m_watches.value(socket); }

    RemoteServer& m_server;
    quint64 m_serial = 0;
    QHash<const QTcpSocket*, ConnectionWatch*> m_watches;
};

RemoteServer::RemoteServer(RemoteConsole& console, const QString& token, QObject* parent)
    : QAbstractHttpServer(parent), m_console(console), m_token(token)
{
    m_clock.start();
    m_now = [this] { return m_clock.elapsed(); };
    m_console.watch([this] { stateMayHaveChanged(); });
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &RemoteServer::acceptWebSockets);
}

RemoteServer::~RemoteServer()
{
    m_console.watch({});
    for (auto& socket : m_sockets)
        socket->disconnect(this);
    m_sockets.clear();
}

bool RemoteServer::start(const RemoteAddress& where, QString* error)
{
    m_where = where;
    m_hosts = RemoteHosts::ofThisMachine(where.address);
    m_hostsReadAt = m_clock.elapsed();
    auto* listener = new RemoteListener(*this);
    if (!listener->listen(where.address, where.port)) {
        *error = QStringLiteral("%1:%2 で待ち受けられません: %3")
                     .arg(where.address.toString())
                     .arg(where.port)
                     .arg(listener->errorString());
        delete listener;
        return false;
    }
    m_listener = listener;
    bind(listener);
    return true;
}

RemoteState RemoteServer::currentState() const
{
    RemoteState state = m_console.state();
    // The console may not count a running press as busy itself, so m_pressing is added. Replies,
    // pushes and press verdicts all read the state through here and agree on it.
    state.busy = state.busy || m_pressing;
    return state;
}

uint16_t RemoteServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QString RemoteServer::operatorUrl() const
{
    QHostAddress host = m_where.address;
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6) {
        host = QHostAddress::LocalHost;
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) {
                host = a;
                break;
            }
        }
    }
    const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(host.toString())
                                 : host.toString();
    return QStringLiteral("http://%1:%2/?token=%3").arg(hostText).arg(port()).arg(m_token);
}

bool RemoteServer::authorized(const QHttpServerRequest& request) const
{
    const QString given = RemoteToken::fromRequest(request.query().queryItemValue(QStringLiteral("token")),
                                                   request.value("authorization"));
    return RemoteToken::matches(given, m_token);
}

void RemoteServer::reply(const QHttpServerRequest& request, QTcpSocket* socket, int status, const QByteArray& type,
                         const QByteArray& body)
{
    QHttpServerResponse response(type, body, QHttpServerResponse::StatusCode(status));
    // The address carries the token: it must not travel on to anywhere else, nor be cached.
    response.addHeader("Cache-Control", "no-store");
    response.addHeader("Referrer-Policy", "no-referrer");
    response.addHeader("X-Content-Type-Options", "nosniff");
    response.addHeader("X-Frame-Options", "DENY");
    // Blocks whatever is not listed: the pages must carry their scripts and styles inline, may use
    // only data: images, and may connect only to this server. A page that loads a separate file
    // needs this line changed too.
    response.addHeader("Content-Security-Policy", "default-src 'none'; script-src 'unsafe-inline'; style-src "
                                                  "'unsafe-inline'; connect-src 'self'; img-src data:; "
                                                  "frame-ancestors 'none'");
    if (status == 401)
        response.addHeader("WWW-Authenticate", "Bearer");
    response.write(makeResponder(request, socket));
}

void RemoteServer::replyJson(const QHttpServerRequest& request, QTcpSocket* socket, int status,
                             const QJsonObject& object)
{
    reply(request, socket, status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact));
}

int RemoteServer::refusalForForeign(const QByteArray& host, const QByteArray& origin, bool changes)
{
    if (!m_hosts.accepts(host)) {
        // Read again at most every few seconds, so that a stream of foreign names costs nothing.
        if (m_clock.elapsed() - m_hostsReadAt < HostsRefreshMs)
            return 421;
        m_hosts = RemoteHosts::ofThisMachine(m_where.address);
        m_hostsReadAt = m_clock.elapsed();
        if (!m_hosts.accepts(host))
            return 421;
    }
    if (changes && !origin.isNull() && !m_hosts.isOwnOrigin(origin, host))
        return 403;
    return 0;
}

bool RemoteServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // A client that leaves its answers unread gets no more of them.
    const auto overBudget = [socket] { return socket->bytesToWrite() > MaxUnsentBytes; };
    if (overBudget()) {
        QMetaObject::invokeMethod(socket, &QAbstractSocket::abort, Qt::QueuedConnection);
        return true;
    }
    const int foreign = refusalForForeign(request.value("host"), request.value("origin"),
                                          request.method() != QHttpServerRequest::Method::Get);
    const bool withToken = foreign == 0 && authorized(request);
    m_listener->requestDone(socket, withToken);
    if (foreign != 0)
        reply(request, socket, foreign, "text/plain; charset=utf-8", foreignText(foreign));
    else
        answer(request, socket, withToken);
    // A connection without the token is closed after its answer, so it holds no place.
    if (!withToken || m_listener->closesAfter(socket))
        socket->disconnectFromHost();
    else if (overBudget())
        QMetaObject::invokeMethod(socket, &QAbstractSocket::abort, Qt::QueuedConnection);
    return true;
}

void RemoteServer::answer(const QHttpServerRequest& request, QTcpSocket* socket, bool withToken)
{
    // Requests without the token are counted apart, so that they cannot slow the operator down.
    RateLimiter& rate = withToken ? m_rate : m_rateWithoutToken;
    const bool pressing =
        request.url().path() == QLatin1String("/api/press") && request.method() == QHttpServerRequest::Method::Post;
    if (!rate.allow(request.remoteAddress().toString(), m_now()) ||
        (withToken && pressing && !m_presses.allow(QString(), m_now()))) {
        replyJson(
            request, socket, 429,
            errorObject(QStringLiteral("too-many-requests"), QStringLiteral("要求が多すぎます。少し待ってください")));
        return;
    }
    if (!withToken) {
        // A page asked for without the token is most often one reloaded after it took the token
        // out of its address: its answer asks again with the token the browser's tab keeps.
        if (isPage(request.url().path()) && request.method() == QHttpServerRequest::Method::Get) {
            reply(request, socket, 401, "text/html; charset=utf-8",
                  resourceBytes(QStringLiteral(":/remote/pages/unauthorized.html")));
            return;
        }
        replyJson(request, socket, 401,
                  errorObject(QStringLiteral("unauthorized"), QStringLiteral("正しいトークンが必要です")));
        return;
    }
    if (request.body().size() > MaxBodyBytes) {
        replyJson(request, socket, 413, errorObject(QStringLiteral("too-large"), QStringLiteral("本文が大きすぎます")));
        return;
    }
    const QString path = request.url().path();
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    for (const Page& page : Pages) {
        if (path == QLatin1String(page.path)) {
            if (!get)
                break;
            reply(request, socket, 200, "text/html; charset=utf-8", pageBytes(page.resource));
            return;
        }
    }
    if (path == QLatin1String("/api/state") && get) {
        replyJson(request, socket, 200, currentState().toJson());
        return;
    }
    if (path == QLatin1String("/api/press") && post) {
        const PressVerdict verdict = judgePress(request.body(), currentState(), m_waitingPress.has_value());
        if (verdict.status == 200) {
            // The press runs from the event loop, not inside this reply: its handler may wait
            // (the lamp test, a message box) and the connection must not wait with it.
            m_waitingPress = verdict.button;
            QMetaObject::invokeMethod(this, &RemoteServer::runWaitingPress, Qt::QueuedConnection);
        }
        replyJson(request, socket, verdict.status, verdict.toJson());
        return;
    }
    if (path == QLatin1String("/api/drive") && post) {
        DriveRequest drive = judgeDrive(request.body(), currentState());
        if (drive.status == 200 && drive.on) {
            const QString problem = m_console.driveProblem(drive.speed);
            if (!problem.isEmpty()) {
                drive.status = 409;
                drive.error = QStringLiteral("cannot-drive");
                drive.message = problem;
            }
        }
        if (drive.status != 200) {
            replyJson(request, socket, drive.status, errorObject(drive.error, drive.message));
            return;
        }
        if (drive.on) {
            // Started from the event loop, as a press is: joining the trip redisplays the board.
            m_waitingDrive = drive.speed;
            QMetaObject::invokeMethod(this, &RemoteServer::runWaitingDrive, Qt::QueuedConnection);
        } else {
            m_waitingDrive.reset();
            m_console.stopDrive();
            pushIfChanged();
        }
        replyJson(
            request, socket, 200,
            QJsonObject{{QStringLiteral("drive"), drive.on}, {QStringLiteral("speed"), drive.on ? drive.speed : 0}});
        return;
    }
    const bool known = path == QLatin1String("/api/state") || path == QLatin1String("/api/press") ||
                       path == QLatin1String("/api/drive") || isPage(path);
    if (known)
        replyJson(request, socket, 405,
                  errorObject(QStringLiteral("method-not-allowed"), QStringLiteral("この方法では使えません")));
    else
        replyJson(request, socket, 404, errorObject(QStringLiteral("not-found"), QStringLiteral("ありません")));
}

void RemoteServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    replyJson(request, socket, 404, errorObject(QStringLiteral("not-found"), QStringLiteral("ありません")));
}

void RemoteServer::runWaitingPress()
{
    // Nothing to do when the slot is empty.
    if (!m_waitingPress)
        return;
    const RemoteButtons::Button button = *m_waitingPress;
    // Emptied before the handler runs, so the slot never holds a press already under way; from
    // then on m_pressing does the refusing. This is also why the check below passes false for a
    // waiting press.
    m_waitingPress.reset();
    // Something may have started on the console since the press was accepted.
    if (judgePress(QJsonDocument(QJsonObject{{QStringLiteral("button"), RemoteButtons::name(button)}}).toJson(),
                   currentState(), false)
            .status != 200)
        return;
    // Until the press's handler returns (after the lamp test, or once its message box is closed),
    // the console is busy for every other press.
    m_pressing = true;
    // May run an event loop of its own, for instance under a message box, so requests and pushes
    // can arrive before it returns. They see m_pressing set.
    m_console.press(button);
    m_pressing = false;
    // Sends the result at once instead of leaving it to the next tick, up to 50 ms later.
    pushIfChanged();
}

void RemoteServer::runWaitingDrive()
{
    if (!m_waitingDrive)
        return;
    const int speed = *m_waitingDrive;
    m_waitingDrive.reset();
    m_console.startDrive(speed);
    pushIfChanged();
}

bool RemoteServer::takeUpgrade(QTcpSocket* socket, const QByteArray& head)
{
    const QByteArray upgrade = headerValue(head, "upgrade").toLower();
    const QByteArray authorization = headerValue(head, "authorization");
    const QByteArray host = headerValue(head, "host");
    const QByteArray origin = headerValue(head, "origin");
    if (upgrade != "websocket")
        return false;
    const QList<QByteArray> requestLine = head.left(head.indexOf('\n')).trimmed().split(' ');
    const QUrl target = QUrl::fromEncoded(requestLine.value(1));
    const QString given =
        RemoteToken::fromRequest(QUrlQuery(target).queryItemValue(QStringLiteral("token")), authorization);
    int status = refusalForForeign(host, origin, true);
    QByteArray error = status == 421 ? "misdirected" : "forbidden-origin";
    const bool withToken = RemoteToken::matches(given, m_token);
    // Refused for its host or origin before its token is looked at; then as any request.
    if (status == 0) {
        if (!(withToken ? m_rate : m_rateWithoutToken).allow(socket->peerAddress().toString(), m_now()))
            status = 429, error = "too-many-requests";
        else if (!withToken)
            status = 401, error = "unauthorized";
        else if (target.path() != QLatin1String("/ws"))
            status = 404, error = "not-found";
        else if (int(m_sockets.size()) >= MaxWebSockets)
            status = 503, error = "too-many-connections";
    }
    if (status != 0) {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)}})
                                    .toJson(QJsonDocument::Compact);
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Refused\r\nContent-Type: application/json\r\n" +
                      (status == 401 ? "WWW-Authenticate: Bearer\r\n" : "") +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        return true;
    }
    // The WebSocket side takes the connection over and reads the handshake from the start.
    QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    QObject::disconnect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    m_listener->upgraded(socket);
    m_webSockets.handleConnection(socket);
    return true;
}

void RemoteServer::acceptWebSockets()
{
    while (QWebSocket* raw = m_webSockets.nextPendingConnection()) {
        std::unique_ptr<QWebSocket> socket(raw);
        raw->setMaxAllowedIncomingFrameSize(MaxBodyBytes);
        raw->setMaxAllowedIncomingMessageSize(MaxBodyBytes);
        connect(raw, &QWebSocket::disconnected, this, [this, raw] {
            for (auto it = m_sockets.begin(); it != m_sockets.end(); ++it) {
                if (it->get() == raw) {
                    it->release()->deleteLater();
                    m_sockets.erase(it);
                    break;
                }
            }
        });
        connect(raw, &QWebSocket::bytesWritten, this, [this, raw] {
            if (raw->property("lumiBehind").toBool() && raw->bytesToWrite() == 0)
                sendLatest(raw);
        });
        // Those open already get what changed before the newcomer's first state is taken.
        pushIfChanged();
        m_sockets.push_back(std::move(socket));
        m_lastPushed = currentState().toJsonBytes();
        raw->sendTextMessage(QString::fromUtf8(m_lastPushed));
    }
}

void RemoteServer::stateMayHaveChanged()
{
    if (m_sockets.empty() || m_pushWaiting)
        return;
    m_pushWaiting = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pushWaiting = false;
            pushIfChanged();
        },
        Qt::QueuedConnection);
}

void RemoteServer::pushIfChanged()
{
    if (m_sockets.empty())
        return;
    const QByteArray now = currentState().toJsonBytes();
    if (now == m_lastPushed)
        return;
    m_lastPushed = now;
    for (auto& socket : m_sockets)
        sendLatest(socket.get());
}

void RemoteServer::sendLatest(QWebSocket* socket)
{
    // A socket with a state still unsent gets the newest one once that has gone: older states are
    // dropped, never queued. One that stays behind is closed.
    if (socket->bytesToWrite() > 0) {
        if (!socket->property("lumiBehind").toBool()) {
            socket->setProperty("lumiBehind", true);
            const int generation = socket->property("lumiBehindCount").toInt() + 1;
            socket->setProperty("lumiBehindCount", generation);
            QTimer::singleShot(MaxWebSocketBehindMs, socket, [socket, generation] {
                if (socket->property("lumiBehind").toBool() &&
                    socket->property("lumiBehindCount").toInt() == generation)
                    socket->abort();
            });
        }
        return;
    }
    socket->setProperty("lumiBehind", false);
    socket->sendTextMessage(QString::fromUtf8(m_lastPushed));
}

qint64 RemoteServer::bufferedBytes() const
{
    qint64 bytes = 0;
    for (const auto& socket : m_sockets)
        bytes += socket->bytesToWrite();
    if (m_listener) {
        for (const QTcpSocket* socket : m_listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
            bytes += socket->bytesToWrite() + socket->bytesAvailable();
    }
    return bytes;
}

qint64 RemoteServer::webSocketBacklog() const
{
    qint64 most = 0;
    for (const auto& socket : m_sockets)
        most = std::max(most, socket->bytesToWrite());
    return most;
}

// The remote console's server on loopback over the real console: the token, requests it
// refuses, presses through the console's own handlers, presses while the console is busy or
// shows a message, the pushed state, the "リモート操作" window, and no port while it is off.
#include <QTest>

#include "RemoteBoard.h"

#include "app/Form1.h"
#include "app/TicketPreview.h"
#include "app/frmCtl.h"
#include "app_remote/RemoteLink.h"
#include "clock/UserWait.h"
#include "gui/MsgBox.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "remote/RemoteToken.h"
#include "remote/RemoteWindow.h"
#include "support/FixedClock.h"
#include "support/FixtureFiles.h"
#include "text/Cp932.h"
#include "widgets/M_Degit.h"

#include "ui_frmCtl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

class RemoteApiTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void serverOffOpensNoPort();
    void tokenFileAcrossStarts();
    void tokenRules_data();
    void tokenRules();
    void refusedRequests_data();
    void refusedRequests();
    void routeSetAndSteps();
    void pressDuringTheLampTest();
    void pressWhileAMessageIsOpen();
    void disabledExactlyWhenTheConsolesAre();
    void webSocketPushesEveryChange();
    void webSocketHearsTheConsole();
    void idleWebSocketsReadNothing();
    void nonReadingWebSocketGetsOnlyTheLatest();
    void webSocketNeedsTheToken_data();
    void webSocketNeedsTheToken();
    void requestsPerSecondAreBounded();
    void openConnectionsAreBounded();
    void keepAliveClientOutlastsTheRequestBound();
    void hostileClients_data();
    void hostileClients();
    void stuckClients_data();
    void stuckClients();
    void remoteWindowSwitchesTheServer();
    void driveRequests_data();
    void driveRequests();
    void driveStartsAndEnds();
    void remoteWindowKeepsTheTokenAcrossStarts();

private:
    HttpAnswer press(const QString& name);
    HttpAnswer drive(const QByteArray& body);
    // Route 12 set at section 1, with a timetable of its 10 stops three minutes apart from 7:00.
    void setRouteWithTimetable();
    QJsonObject state();
    QByteArray bearer() const { return "Bearer " + m_board->token().toLatin1(); }

    std::unique_ptr<RemoteBoard> m_board;
    // Declared after the board, so that it is also destroyed before it should a test object go
    // away without cleanup().
    std::unique_ptr<HttpClient> m_http;
};

void RemoteApiTest::init()
{
    // The console's timed waits return at once, so a route set does not hold the test up for the
    // length of its lamp test.
    UserWait::setWaitHook([](int) {});
    m_board = std::make_unique<RemoteBoard>();
    m_http = std::make_unique<HttpClient>();
}

void RemoteApiTest::cleanup()
{
    // The client goes first, while the server it is connected to still exists.
    m_http.reset();
    m_board.reset();
    // A test may have put in a hook that refers to its own local variables. Removing it keeps
    // later waits from calling into a test that has ended.
    UserWait::setWaitHook(nullptr);
}

HttpAnswer RemoteApiTest::press(const QString& name)
{
    HttpAnswer answer =
        m_http->post(m_board->base() + "/api/press", QJsonDocument(QJsonObject{{"button", name}}).toJson(), bearer());
    // The press runs from the event loop once it is answered.
    QTest::qWait(0);
    return answer;
}

HttpAnswer RemoteApiTest::drive(const QByteArray& body)
{
    HttpAnswer answer = m_http->post(m_board->base() + "/api/drive", body, bearer());
    QTest::qWait(0);
    return answer;
}

void RemoteApiTest::setRouteWithTimetable()
{
    QString dia;
    for (int k = 0; k < 10; ++k)
        dia += QStringLiteral("%1,停留所%1,07:%2:00,07:%2:00\r\n").arg(k + 1).arg(k * 3, 2, 10, QLatin1Char('0'));
    QVERIFY(FixtureFiles::writeFile(QDir(m_board->dataFolder()).filePath("12dia.csv"), Cp932::fromUnicode(dia)));
    for (const char* name : {"route", "digit1", "digit2", "section", "digit1", "reset"})
        QCOMPARE(press(name).status, 200);
    QCOMPARE(state().value("stop").toInt(), 1);
}

QJsonObject RemoteApiTest::state()
{
    // Asks the server afresh each time, so a returned object is a snapshot and does not follow
    // later presses. Each call also counts as a request for the rate limit.
    return m_http->get(m_board->base() + "/api/state", bearer()).json();
}

void RemoteApiTest::serverOffOpensNoPort()
{
    // The ports open before the console is set up. Comparing against this list, and not against an
    // empty one, allows for ports that were already listening.
    const QList<int> before = listeningPorts();
    QVERIFY(m_board->setUp({"LB-120"}));
    QCOMPARE(listeningPorts(), before);
    QVERIFY(!m_board->link().control().isRunning());

    // Switched on, it listens on exactly one port; switched off again, on none.
    QString error;
    // Port 0 lets the system choose, so test runs side by side do not fight over a fixed number.
    // The parse result can be dereferenced because this text is a valid address.
    QVERIFY2(m_board->link().control().start(*RemoteAddress::parse("127.0.0.1:0"), &error), qPrintable(error));
    // The port actually bound has to be asked from the server, as 0 was requested.
    const int port = m_board->link().control().server()->port();
    QCOMPARE(listeningPorts(), before + QList<int>{port});
    m_board->link().control().stop();
    QCOMPARE(listeningPorts(), before);
}

void RemoteApiTest::tokenFileAcrossStarts()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("remote-token");
    // Both starts use exactly these arguments, so the token file is all they have in common.
    const QStringList arguments{"LB-120", "--remote", "127.0.0.1:0", "--remote-token", file};
    QString error;
    QVERIFY2(m_board->setUp(arguments, &error), qPrintable(error));
    const QString first = m_board->token();
    // The token in the query alone, without a header, the way the address in the window passes it.
    QCOMPARE(m_http->get(m_board->base() + "/api/state?token=" + first).status, 200);

    // The next start of the program serves the same token.
    m_board = std::make_unique<RemoteBoard>();
    // The first board has been destroyed by now, so an equal token can only have come from the
    // file.
    QVERIFY2(m_board->setUp(arguments, &error), qPrintable(error));
    QCOMPARE(m_board->token(), first);

    // A file that holds no token starts nothing, and says why.
    m_board = std::make_unique<RemoteBoard>();
    // Taken after the previous board was replaced, so that its port does not count as open before.
    const QList<int> before = listeningPorts();
    QFile bad(dir.filePath("bad"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("my password\n");
    bad.close();
    error.clear();
    // The file name has to appear in the message, and no new token may be put in place of what the
    // user wrote.
    QVERIFY(!m_board->setUp({"LB-120", "--remote", "127.0.0.1:0", "--remote-token", bad.fileName()}, &error));
    QVERIFY(error.contains(bad.fileName()));
    QVERIFY(!m_board->link().control().isRunning());
    QCOMPARE(listeningPorts(), before);
}

void RemoteApiTest::tokenRules_data()
{
    // %1 stands for the right token, which is not known until the server runs; tokenRules() fills
    // it in.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<bool>("right");
    QTest::newRow("none") << "" << QByteArray() << false;
    // The wrong token has the form of a real one, so it has to fail the comparison and not merely
    // a check of its form.
    QTest::newRow("wrong in the query") << "?token=0123456789abcdef0123456789abcdef" << QByteArray() << false;
    QTest::newRow("wrong bearer") << "" << QByteArray("Bearer 0123456789abcdef0123456789abcdef") << false;
    QTest::newRow("empty query token") << "?token=" << QByteArray() << false;
    QTest::newRow("right in the query") << "?token=%1" << QByteArray() << true;
    QTest::newRow("right bearer") << "" << QByteArray("Bearer %1") << true;
}

void RemoteApiTest::tokenRules()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, authorization);
    QFETCH(bool, right);
    m_board->startOnLoopback();
    const QString token = m_board->token();
    query.replace("%1", token);
    authorization.replace("%1", token.toLatin1());
    const int expected = right ? 200 : 401;

    for (const char* path : {"/", "/board", "/api/state"}) {
        const HttpAnswer answer = m_http->get(m_board->base() + path + query, authorization);
        QVERIFY2(answer.status == expected, path);
        // The address may hold the token: no page or answer may be kept by a cache.
        QCOMPARE(answer.cacheControl, QByteArray("no-store"));
        // A page refused asks again with the token its tab keeps (once it has taken it out of
        // its address); the API answers in JSON.
        if (!right && QByteArray(path).startsWith("/api"))
            QCOMPARE(answer.json().value("error").toString(), "unauthorized");
        else if (!right)
            QVERIFY(answer.body.contains("sessionStorage.getItem(\"lumiToken\")"));
    }
    // A press without the right token changes nothing.
    const HttpAnswer pressed =
        m_http->post(m_board->base() + "/api/press" + query, R"({"button":"digit4"})", authorization);
    QCOMPARE(pressed.status, expected);
    QTest::qWait(0);
    QCOMPARE(m_board->panel().console()->Label2[2]->text(), right ? "4" : "");
}

void RemoteApiTest::refusedRequests_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown button") << "POST"
                                    << "/api/press" << QByteArray(R"({"button":"horn"})") << 400 << "unknown-button";
    QTest::newRow("not JSON") << "POST"
                              << "/api/press" << QByteArray("digit1") << 400 << "bad-request";
    QTest::newRow("oversized body") << "POST"
                                    << "/api/press"
                                    << QByteArray(R"({"button":"digit1","pad":")") + QByteArray(2000, 'x') + "\"}"
                                    << 413 << "too-large";
    QTest::newRow("disabled before a route set")
        << "POST"
        << "/api/press" << QByteArray(R"({"button":"forward"})") << 409 << "disabled";
    QTest::newRow("press by GET") << "GET"
                                  << "/api/press" << QByteArray() << 405 << "method-not-allowed";
    QTest::newRow("state by POST") << "POST"
                                   << "/api/state" << QByteArray("{}") << 405 << "method-not-allowed";
    QTest::newRow("a file's name") << "GET"
                                   << "/../../etc/passwd" << QByteArray() << 404 << "not-found";
    QTest::newRow("a resource's name") << "GET"
                                       << "/:/remote/pages/index.html" << QByteArray() << 404 << "not-found";
}

void RemoteApiTest::refusedRequests()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    m_board->startOnLoopback();
    const QString entryBefore = state().value("entry").toString();
    // The table knows two methods; whatever is not "GET" is sent as a POST with the row's body.
    const HttpAnswer answer = method == "GET" ? m_http->get(m_board->base() + path, bearer())
                                              : m_http->post(m_board->base() + path, body, bearer());
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.json().value("error").toString(), error);
    QVERIFY(!answer.json().value("message").toString().isEmpty());
    // A press let through by mistake would be carried out here, in time for the comparison of the
    // entry below.
    QTest::qWait(0);
    QCOMPARE(state().value("entry").toString(), entryBefore);
    // A refused request must not open a message box on the console either, where it would get in
    // the way of the person using it.
    QVERIFY(m_board->boxes.isEmpty());
}

void RemoteApiTest::routeSetAndSteps()
{
    m_board->startOnLoopback();
    for (const char* name : {"route", "digit1", "digit2", "section", "digit3"})
        QCOMPARE(press(name).status, 200);
    QCOMPARE(state().value("entry").toString(), "12-3");
    QCOMPARE(state().value("buttons").toObject().value("forward").toBool(), false);
    QCOMPARE(press("reset").status, 200);

    QJsonObject s = state();
    QVERIFY(m_board->boxes.isEmpty());
    QCOMPARE(s.value("route").toString(), "12");
    QCOMPARE(s.value("section").toInt(), 3);
    QCOMPARE(s.value("stop").toInt(), 3);
    QCOMPARE(s.value("stops").toInt(), 10);
    QCOMPARE(s.value("name").toString(), "日本橋");
    QCOMPARE(s.value("busy").toBool(), false);
    QCOMPARE(s.value("buttons").toObject().value("forward").toBool(), true);
    // The values are those of the board's cells: below the section 0, from it on the fares.
    const QJsonArray fares = s.value("fares").toArray();
    QCOMPARE(fares.size(), 120);
    Form1& panel = m_board->panel();
    QCOMPARE(fares.at(0).toInt(), 0);
    QCOMPARE(fares.at(2).toInt(), 210);
    QCOMPARE(panel.Degit[3]->Value(), DigitValue(int16_t(210)));
    QCOMPARE(s.value("digits").toArray().at(2).toString().trimmed(), "210");

    QCOMPARE(press("forward").status, 200);
    QCOMPARE(press("forward").status, 200);
    QCOMPARE(press("back").status, 200);
    s = state();
    QCOMPARE(s.value("stop").toInt(), 4);
    QCOMPARE(m_board->panel().console()->routeState().CurIndex, 3);
    QCOMPARE(s.value("name").toString(), m_board->panel().console()->currentStopName());

    // Late-night fares and the display clear are the console's own switches.
    QCOMPARE(press("latenight").status, 200);
    QVERIFY(m_board->panel().console()->ui().Check2->isChecked());
    QCOMPARE(press("clear").status, 200);
    s = state();
    QCOMPARE(s.value("cleared").toBool(), true);
    QCOMPARE(s.value("name").toString(), "");
    QCOMPARE(s.value("fares").toArray().at(2).toInt(), 0);
    QCOMPARE(s.value("buttons").toObject().value("forward").toBool(), false);
    QCOMPARE(press("forward").json().value("error").toString(), "disabled");
    QCOMPARE(press("backlight-on2").status, 200);
    QCOMPARE(state().value("backlight").toInt(), 2);
    QVERIFY(m_board->panel().console()->Option4[2]->isChecked());
}

void RemoteApiTest::pressDuringTheLampTest()
{
    m_board->startOnLoopback();
    for (const char* name : {"route", "digit1", "digit2", "section", "digit1"})
        QCOMPARE(press(name).status, 200);
    // While the lamp test waits, a phone asks for the state and presses a key.
    QList<int> waits;
    QJsonObject during;
    HttpAnswer pressedDuring;
    // The hook is called in the middle of the route set, when the console would be waiting. It
    // therefore replaces the empty hook from init() and makes its two requests from inside the
    // running press.
    UserWait::setWaitHook([&](int ms) {
        waits << ms;
        during = state();
        pressedDuring = press("digit9");
    });
    // 200, since the answer goes out before the press is carried out. The route set and its wait
    // then run in press()'s turn of the event loop, so the hook has finished when this line
    // returns.
    QCOMPARE(press("reset").status, 200);
    // One wait of 3000 ms. More than one would also overwrite the values kept from the first.
    QCOMPARE(waits, QList<int>{3000});
    QCOMPARE(during.value("busy").toBool(), true);
    // All segments are lit during the lamp test, and the state shows them as "8888" just as the
    // board does.
    QCOMPARE(during.value("digits").toArray().at(0).toString(), "8888");
    QCOMPARE(pressedDuring.status, 409);
    QCOMPARE(pressedDuring.json().value("error").toString(), "busy");
    // The key did nothing; once the route set is over keys are taken again.
    QCOMPARE(state().value("entry").toString(), "12-1");
    // The flag has to fall again after the route set; if it stayed, each later press would be
    // refused as busy.
    QCOMPARE(state().value("busy").toBool(), false);
    QCOMPARE(press("route").status, 200);
}

void RemoteApiTest::pressWhileAMessageIsOpen()
{
    m_board->startOnLoopback();
    // While the box is open on the console, a phone reads the state and presses a key; then
    // the box is closed there.
    QJsonObject during;
    HttpAnswer pressedDuring;
    // Called in place of the user when the box opens; the value returned is the button that closes
    // it. Both requests are made in here, so they arrive while the box still counts as open.
    m_board->boxAnswer = [&](const QString&) {
        during = state();
        pressedDuring = press("digit1");
        return int(MsgBox::Ok);
    };
    // Route 99 is not in the test data, so "reset" leads to the message box.
    for (const char* name : {"route", "digit9", "digit9"})
        QCOMPARE(press(name).status, 200);
    QCOMPARE(press("reset").status, 200);
    // The box is opened by the press, which runs from the event loop, so the test tries again
    // until it has been recorded.
    QTRY_COMPARE(m_board->boxes.size(), 1);
    QCOMPARE(m_board->boxes.at(0), "指定した系統のデータがありません...");
    QCOMPARE(during.value("modal").toBool(), true);
    QCOMPARE(pressedDuring.status, 409);
    QCOMPARE(pressedDuring.json().value("error").toString(), "modal");
    QVERIFY(!MsgBox::isOpen());
    QCOMPARE(state().value("modal").toBool(), false);
    QCOMPARE(press("digit1").status, 200);
    // After "99" a "1" was pressed twice, once during the box and once after it. Just the second
    // was taken; with both the entry would read "9911-".
    QCOMPARE(state().value("entry").toString(), "991-");
}

void RemoteApiTest::disabledExactlyWhenTheConsolesAre()
{
    m_board->startOnLoopback();
    RemoteLink& link = m_board->link();
    frmCtl& console = *m_board->panel().console();
    // Compares each flag sent with the enabled state of the very widget that the press would
    // click. A QCOMPARE that fails inside a lambda leaves the lambda only, but the test is still
    // reported as failed.
    const auto compare = [&] {
        const QJsonObject buttons = state().value("buttons").toObject();
        for (int b = 0; b < RemoteButtons::Count; ++b) {
            const auto button = RemoteButtons::Button(b);
            QCOMPARE(buttons.value(RemoteButtons::name(button)).toBool(), link.console().button(button)->isEnabled());
        }
    };
    compare();
    // The speech group, the keypad frame and the stepping buttons, each disabled on the console.
    console.ui().grpM_Tape->setEnabled(false);
    // The frame is disabled and not the keys in it. Qt disables children along with their parent,
    // so the flags must come from isEnabled(), which takes the parents into account.
    console.Frame1[1]->setEnabled(false);
    compare();
    // Fixed values beside the comparison: they show that disabling the frames really reached the
    // buttons.
    QCOMPARE(state().value("buttons").toObject().value("digit5").toBool(), false);
    QCOMPARE(press("digit5").json().value("error").toString(), "disabled");
    QCOMPARE(press("announce-next").json().value("error").toString(), "disabled");
    // The whole console disabled, as around the options dialog.
    console.Frame1[1]->setEnabled(true);
    // The keypad frame was enabled again just before, so its keys are now off because of the
    // window alone. The backlight button was outside both groups and has to follow too.
    console.setEnabled(false);
    compare();
    QCOMPARE(state().value("buttons").toObject().value("backlight-on1").toBool(), false);
}

void RemoteApiTest::webSocketPushesEveryChange()
{
    m_board->startOnLoopback();
    QWebSocket socket;
    QList<QJsonObject> messages;
    connect(&socket, &QWebSocket::textMessageReceived, this,
            [&](const QString& text) { messages << QJsonDocument::fromJson(text.toUtf8()).object(); });
    // Opened only after the signal is connected, so the state sent at once cannot be missed. The
    // same address and token serve both protocols; just the scheme changes.
    socket.open(QUrl(m_board->base().replace("http:", "ws:") + "/ws?token=" + m_board->token()));
    // The state at once on connecting.
    QTRY_COMPARE(messages.size(), 1);
    // A lone "-" is the empty entry: the dash separates route and section, and neither has been
    // typed.
    QCOMPARE(messages.at(0).value("entry").toString(), "-");
    QCOMPARE(m_board->link().control().server()->webSocketCount(), 1);

    // A change made on the console itself is pushed too.
    QTest::mouseClick(m_board->panel().console()->CommandButton1[7], Qt::LeftButton);
    // The exact count matters as much as the content: one click must give one message, not several
    // with the same state.
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(messages.at(1).value("entry").toString(), "-7");
    QCOMPARE(press("digit3").status, 200);
    QTRY_COMPARE(messages.size(), 3);
    // Digits are appended, so the 7 clicked on the console and the 3 sent remotely end up in one
    // entry.
    QCOMPARE(messages.at(2).value("entry").toString(), "-73");
    // Nothing changed, nothing pushed.
    m_board->link().control().server()->pushIfChanged();
    // Gives a message sent by mistake the chance to arrive before the count is compared.
    QTest::qWait(0);
    QCOMPARE(messages.size(), 3);
    socket.close();
    // The server learns of the closing through the event loop, so the count falls a little later.
    QTRY_COMPARE(m_board->link().control().server()->webSocketCount(), 0);
}

namespace {

// A WebSocket on the server that keeps every state it is pushed.
struct PushedStates
{
    QWebSocket socket;
    QList<QJsonObject> messages;

    PushedStates(const RemoteServer& server, const QString& token)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString& text) { messages << QJsonDocument::fromJson(text.toUtf8()).object(); });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(server.port()).arg(token)));
    }
    QJsonObject last() const { return messages.isEmpty() ? QJsonObject() : messages.last(); }
};

// A console that counts how often its state is read and says when it changed.
class CountingConsole : public RemoteConsole
{
public:
    RemoteState shown;
    mutable int reads = 0;
    std::function<void()> changed;

    RemoteState state() const override
    {
        ++reads;
        return shown;
    }
    void press(RemoteButtons::Button) override {}
    void watch(std::function<void()> heard) override { changed = std::move(heard); }
};

} // namespace

void RemoteApiTest::webSocketHearsTheConsole()
{
    m_board->startOnLoopback();
    PushedStates pushed(*m_board->link().control().server(), m_board->token());
    QTRY_COMPARE(pushed.messages.size(), 1);
    Form1& panel = m_board->panel();
    frmCtl& console = *panel.console();

    // A route set: its lamp test (a wait) is pushed while it runs, and the route once it is over.
    for (int key : {10, 1, 2, 11, 3})
        console.CommandButton1[size_t(key)]->click();
    bool busySeen = false;
    UserWait::setWaitHook([&](int) {
        QTRY_VERIFY(pushed.last().value("busy").toBool());
        busySeen = pushed.last().value("digits").toArray().at(0).toString() == "8888";
    });
    console.Command1[1]->click();
    QVERIFY(busySeen);
    UserWait::setWaitHook([](int) {});
    QTRY_COMPARE(pushed.last().value("busy").toBool(), false);
    QCOMPARE(pushed.last().value("route").toString(), "12");
    QCOMPARE(pushed.last().value("stop").toInt(), 3);

    // A message box is pushed while it is open, and its closing.
    bool modalSeen = false;
    m_board->boxAnswer = [&](const QString&) {
        modalSeen = QTest::qWaitFor([&] { return pushed.last().value("modal").toBool(); });
        return int(MsgBox::Ok);
    };
    for (int key : {10, 9, 9})
        console.CommandButton1[size_t(key)]->click();
    console.Command1[1]->click();
    QVERIFY(modalSeen);
    QTRY_COMPARE(pushed.last().value("modal").toBool(), false);

    // A cell given a value by anything, not by a click.
    panel.Degit[7]->setValue(int16_t(999));
    QTRY_COMPARE(pushed.last().value("fares").toArray().at(6).toInt(), 999);
    // The whole console disabled, with no click.
    console.setEnabled(false);
    QTRY_COMPARE(pushed.last().value("buttons").toObject().value("forward").toBool(), false);
    QCOMPARE(pushed.last().value("buttons").toObject().value("digit1").toBool(), false);
    console.setEnabled(true);
    QTRY_COMPARE(pushed.last().value("buttons").toObject().value("digit1").toBool(), true);
    // Switched off and on again, the new server hears the console as the first did.
    m_board->link().control().stop();
    m_board->startOnLoopback();
    PushedStates again(*m_board->link().control().server(), m_board->token());
    QTRY_COMPARE(again.messages.size(), 1);
    console.ui().Check2->click();
    QTRY_COMPARE(again.last().value("lateNight").toBool(), true);
}

void RemoteApiTest::idleWebSocketsReadNothing()
{
    CountingConsole console;
    const QString token = RemoteToken::generate();
    RemoteServer server(console, token);
    QString error;
    QVERIFY2(server.start(*RemoteAddress::parse("127.0.0.1:0"), &error), qPrintable(error));
    QVERIFY(console.changed);
    std::vector<std::unique_ptr<PushedStates>> sockets;
    sockets.reserve(10);
    for (int i = 0; i < 10; ++i)
        sockets.push_back(std::make_unique<PushedStates>(server, token));
    for (auto& s : sockets)
        QTRY_COMPARE(s->messages.size(), 1);
    QCOMPARE(server.webSocketCount(), 10);

    // Nothing happening: the state is never read, and no timer runs for it.
    const int readsOpen = console.reads;
    QTest::qWait(400);
    QCOMPARE(console.reads, readsOpen);
    for (const QTimer* timer : server.findChildren<QTimer*>())
        QVERIFY(!timer->isActive());

    // Many words of a change give one reading and one message to each socket.
    console.shown.entry = "7-";
    for (int i = 0; i < 50; ++i)
        console.changed();
    for (auto& s : sockets)
        QTRY_COMPARE(s->messages.size(), 2);
    QCOMPARE(console.reads, readsOpen + 1);
    QCOMPARE(sockets.back()->last().value("entry").toString(), "7-");
    // A word with nothing changed reads the state and pushes nothing.
    console.changed();
    QTRY_COMPARE(console.reads, readsOpen + 2);
    QTest::qWait(50);
    QCOMPARE(sockets.front()->messages.size(), 2);
}

void RemoteApiTest::nonReadingWebSocketGetsOnlyTheLatest()
{
    CountingConsole console;
    const QString token = RemoteToken::generate();
    RemoteServer server(console, token);
    QString error;
    QVERIFY2(server.start(*RemoteAddress::parse("127.0.0.1:0"), &error), qPrintable(error));
    PushedStates reader(server, token);
    QTRY_COMPARE(reader.messages.size(), 1);
    // A client that shakes hands and then reads nothing more than a little.
    QTcpSocket stuck;
    stuck.setReadBufferSize(1024);
    stuck.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(stuck.waitForConnected(5000));
    stuck.write("GET /ws?token=" + token.toLatin1() +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QTRY_COMPARE(server.webSocketCount(), 2);

    // The state keeps changing, far more than the socket's buffers hold: what waits for it
    // stays one state, never the whole history.
    const QString pad(4000, QLatin1Char('x'));
    qint64 backlog = 0;
    for (int i = 0; i < 6000; ++i) {
        console.shown.entry = pad + QString::number(i);
        console.changed();
        QTest::qWait(0);
        backlog = std::max(backlog, server.webSocketBacklog());
    }
    QVERIFY2(backlog <= 256 * 1024, qPrintable(QString::number(backlog)));
    HttpClient http;
    QElapsedTimer answered;
    answered.start();
    QCOMPARE(http.get(QStringLiteral("http://127.0.0.1:%1/api/state").arg(server.port()), "Bearer " + token.toLatin1())
                 .status,
             200);
    QVERIFY(answered.elapsed() < 1000);
    // The client that reads gets the newest state.
    QTRY_COMPARE(reader.last().value("entry").toString(), pad + "5999");
}

void RemoteApiTest::webSocketNeedsTheToken_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("no token") << "/ws" << QByteArray() << 401;
    QTest::newRow("wrong token") << "/ws?token=0123456789abcdef0123456789abcdef" << QByteArray() << 401;
    QTest::newRow("wrong bearer") << "/ws" << QByteArray("Bearer 0123456789abcdef0123456789abcdef") << 401;
    // With a right token another path is told that it does not exist; with a wrong one the answer
    // on /ws is 401.
    QTest::newRow("right token, other path") << "/other?token=%1" << QByteArray() << 404;
    // 101 is the status with which a server agrees to switch to the WebSocket protocol.
    QTest::newRow("right token") << "/ws?token=%1" << QByteArray() << 101;
    QTest::newRow("right bearer") << "/ws" << QByteArray("Bearer %1") << 101;
}

void RemoteApiTest::webSocketNeedsTheToken()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    m_board->startOnLoopback();
    target.replace("%1", m_board->token());
    authorization.replace("%1", m_board->token().toLatin1());
    // A plain TCP socket, so that the status line of the handshake can be read as the server sent
    // it.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_board->link().control().server()->port());
    QVERIFY(socket.waitForConnected(5000));
    // These handshake headers are the same in each row, so the target and the Authorization header
    // alone decide the outcome.
    QByteArray head = "GET " + target.toLatin1() +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!authorization.isEmpty())
        head += "Authorization: " + authorization + "\r\n";
    // The empty line ends the request head; without it the server would go on waiting for more
    // headers.
    socket.write(head + "\r\n");
    QByteArray answer;
    // QTRY_VERIFY evaluates its expression again and again. Each time it adds what has newly
    // arrived, until the empty line after the answer's head is there, so an answer in several
    // pieces is put together.
    QTRY_VERIFY((answer += socket.readAll()).contains("\r\n\r\n"));
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.constData());
    // An accepted socket may be registered shortly after its answer, hence the retry. A refused
    // one must not be counted at all.
    if (status == 101)
        QTRY_COMPARE(m_board->link().control().server()->webSocketCount(), 1);
    else
        QCOMPARE(m_board->link().control().server()->webSocketCount(), 0);
}

void RemoteApiTest::requestsPerSecondAreBounded()
{
    m_board->startOnLoopback();
    RemoteServer& server = *m_board->link().control().server();
    int64_t now = 0;
    server.setClock([&] { return now; });
    // Requests without the token from the operator's own address, refused or not, count against
    // their own bound: the operator is still heard.
    for (int i = 0; i < RemoteServer::MaxRequestsPerSecond; ++i)
        QCOMPARE(m_http->get(m_board->base() + "/api/state").status, 401);
    QCOMPARE(m_http->get(m_board->base() + "/api/state").status, 429);
    QCOMPARE(press("digit1").status, 200);
    QCOMPARE(m_board->panel().console()->Label2[2]->text(), "1");
    // Within one second the operator's own requests are bounded too, presses among them.
    for (int i = 1; i < RemoteServer::MaxRequestsPerSecond; ++i)
        QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    const HttpAnswer refused = m_http->get(m_board->base() + "/api/state", bearer());
    QCOMPARE(refused.status, 429);
    QCOMPARE(refused.json().value("error").toString(), "too-many-requests");
    QCOMPARE(press("digit2").status, 429);
    QCOMPARE(m_board->panel().console()->Label2[2]->text(), "1");
    // A second later the client is heard again.
    now += 1000;
    QCOMPARE(press("digit2").status, 200);
    QCOMPARE(m_board->panel().console()->Label2[2]->text(), "12");
}

void RemoteApiTest::openConnectionsAreBounded()
{
    m_board->startOnLoopback();
    const quint16 port = m_board->link().control().server()->port();
    // Connections that never show the token: the oldest are let go for the newcomers, and the
    // operator is answered at once all the same.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 3 * RemoteServer::MaxUnprovenConnections; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(sockets.back()->waitForConnected(5000));
        // The server takes each one before the next comes.
        QTest::qWait(1);
    }
    QElapsedTimer answered;
    answered.start();
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    QVERIFY(answered.elapsed() < 1000);
    const auto open = [&] {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
    };
    QTRY_VERIFY(open() <= RemoteServer::MaxUnprovenConnections);
    QVERIFY(sockets.back()->state() == QAbstractSocket::ConnectedState);
}

void RemoteApiTest::keepAliveClientOutlastsTheRequestBound()
{
    // The bound on what a connection sends is per request: a page or a script that keeps one
    // connection open and asks again and again is answered for as long as it stays.
    m_board->startOnLoopback();
    RemoteServer& server = *m_board->link().control().server();
    int64_t now = 0;
    server.setClock([&] { return now; });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                               m_board->token().toLatin1() + "\r\nX-Padding: " + QByteArray(7000, 'x') + "\r\n\r\n";
    const qint64 requests = RemoteServer::MaxBytesPerConnection / request.size() + 8;
    for (qint64 i = 0; i < requests; ++i) {
        now += 1000;
        socket.write(request);
        QByteArray answer;
        QTRY_VERIFY2((answer += socket.readAll()).contains("\r\n\r\n") ||
                         socket.state() != QAbstractSocket::ConnectedState,
                     qPrintable(QString::number(i)));
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), qPrintable(QString::number(i) + ": " + answer.left(40)));
        // The whole answer, so that the next one starts afresh.
        const qsizetype headEnd = answer.indexOf("\r\n\r\n") + 4;
        const QByteArray head = answer.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        QVERIFY(at >= 0);
        const qsizetype length = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        QTRY_VERIFY((answer += socket.readAll()).size() >= headEnd + length);
    }
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

void RemoteApiTest::hostileClients_data()
{
    // What the client sends at once, then drips a byte at a time; whether the server's timeouts
    // are shortened (else the real ones run, and the answer must not wait for them); how its
    // answer starts ("" when it is closed without one).
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("dripped");
    QTest::addColumn<bool>("shortTimeouts");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray post = "POST /api/press HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: %T\r\n";
    QTest::newRow("partial body") << post + "Content-Length: 40\r\n\r\n{\"button\"" << QByteArray() << true
                                  << QByteArray("HTTP/1.1 408");
    QTest::newRow("chunked body never ended") << post + "Transfer-Encoding: chunked\r\n\r\n5\r\n{\"but\r\n"
                                              << QByteArray() << true << QByteArray("HTTP/1.1 408");
    QTest::newRow("idle keep-alive") << QByteArray(
                                            "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: %T\r\n\r\n")
                                     << QByteArray() << true << QByteArray("HTTP/1.1 200");
    QTest::newRow("silent") << QByteArray() << QByteArray() << true << QByteArray();
    QTest::newRow("slow drip") << QByteArray("GET /api/st") << QByteArray("ate HTTP/1.1\r\nHost: 127.0.0.1\r\n") << true
                               << QByteArray();
    QTest::newRow("without the token") << QByteArray("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                                       << QByteArray() << false << QByteArray("HTTP/1.1 401");
    QTest::newRow("HTTP/2.0") << QByteArray("GET /api/state HTTP/2.0\r\nAuthorization: %T\r\n\r\n") << QByteArray()
                              << false << QByteArray("HTTP/1.1 505");
    QTest::newRow("HTTP/0.9") << QByteArray("GET /api/state\r\n\r\n") << QByteArray() << false
                              << QByteArray("HTTP/1.1 505");
    QTest::newRow("LF-only lines") << QByteArray("GET /api/state HTTP/1.1\nAuthorization: %T\n\n") << QByteArray()
                                   << false << QByteArray("HTTP/1.1 400");
    QTest::newRow("idle keep-alive after a 401")
        << QByteArray("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n") << QByteArray()
        << false << QByteArray("HTTP/1.1 401");
    QTest::newRow("HTTP/1.0, Connection: close")
        << QByteArray("GET /api/state HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: %T\r\nConnection: close\r\n\r\n")
        << QByteArray() << false << QByteArray("HTTP/1.1 200");
    QTest::newRow("chunked press, whole")
        << post + "Transfer-Encoding: chunked\r\n\r\n14\r\n{\"button\":\"forward\"}\r\n0\r\n\r\n"
        << QByteArray() << true << QByteArray("HTTP/1.1 409");
    QTest::newRow("foreign Host") << QByteArray(
                                         "GET /api/state HTTP/1.1\r\nHost: evil.example\r\nAuthorization: %T\r\n\r\n")
                                  << QByteArray() << false << QByteArray("HTTP/1.1 421");
    QTest::newRow("no Host") << QByteArray("GET /api/state HTTP/1.1\r\nAuthorization: %T\r\n\r\n") << QByteArray()
                             << false << QByteArray("HTTP/1.1 421");
    QTest::newRow("foreign Origin on a press")
        << post + "Origin: http://evil.example\r\nContent-Type: text/plain\r\nContent-Length: 19\r\n\r\n"
                  "{\"button\":\"digit1\"}"
        << QByteArray() << false << QByteArray("HTTP/1.1 403");
    QTest::newRow("own Origin on a press")
        << post + "Origin: http://127.0.0.1\r\nContent-Length: 20\r\n\r\n{\"button\":\"forward\"}" << QByteArray()
        << true << QByteArray("HTTP/1.1 409");
    QTest::newRow("foreign Origin on the WebSocket")
        << QByteArray("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: %T\r\nOrigin: http://evil.example\r\n"
                      "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n")
        << QByteArray() << false << QByteArray("HTTP/1.1 403");
}

void RemoteApiTest::hostileClients()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, dripped);
    QFETCH(bool, shortTimeouts);
    QFETCH(QByteArray, answer);
    m_board->startOnLoopback();
    RemoteServer& server = *m_board->link().control().server();
    if (shortTimeouts)
        server.setTimeouts({400, 600});
    sent.replace("%T", bearer());
    const QString entryBefore = state().value("entry").toString();
    QTcpSocket hostile;
    hostile.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(hostile.waitForConnected(5000));
    hostile.write(sent);
    QTimer drip;
    qsizetype dripAt = 0;
    connect(&drip, &QTimer::timeout, &hostile, [&] {
        if (dripAt < dripped.size())
            hostile.write(dripped.mid(dripAt++, 1));
    });
    drip.start(50);

    // The operator is answered at once while the client holds its connection.
    QElapsedTimer answered;
    answered.start();
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    QVERIFY(answered.elapsed() < 1000);
    QVERIFY(server.bufferedBytes() <= RemoteServer::MaxUnsentBytes);

    // The client is let go: within the shortened times, or at once.
    QByteArray got;
    QVERIFY(QTest::qWaitFor(
        [&] {
            got += hostile.readAll();
            return hostile.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    got += hostile.readAll();
    QVERIFY2(got.startsWith(answer), got.constData());
    if (answer.isEmpty())
        QVERIFY2(got.isEmpty(), got.constData());
    // Nothing the client sent was pressed.
    QCOMPARE(state().value("entry").toString(), entryBefore);
}

namespace {

// The test program's resident memory, where the server runs.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A raw connection to the server, from `source` (any loopback address), that reads nothing unless
// told to.
std::unique_ptr<QTcpSocket> rawClient(quint16 port, const QHostAddress& source = QHostAddress::LocalHost)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(1024);
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    socket->bind(source);
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    // The server takes each one before the next comes (the listening queue is short).
    QTest::qWait(1);
    return socket;
}

// The statuses of the answers in what a client read.
QList<int> statusesIn(const QByteArray& read)
{
    QList<int> statuses;
    for (qsizetype at = read.indexOf("HTTP/1.1 "); at >= 0; at = read.indexOf("HTTP/1.1 ", at + 1))
        statuses << read.mid(at + 9, 3).toInt();
    return statuses;
}

} // namespace

void RemoteApiTest::stuckClients_data()
{
    QTest::addColumn<QStringList>("loads");
    QTest::newRow("100 silent sockets and 40 dripping a byte a second") << QStringList{"drip"};
    QTest::newRow("WebSockets that read nothing while the state keeps changing") << QStringList{"websockets"};
    QTest::newRow("plain HTTP clients that read nothing") << QStringList{"unread"};
    QTest::newRow("a flood without the token from the operator's address") << QStringList{"flood"};
    QTest::newRow("presses from two other addresses") << QStringList{"presses"};
    QTest::newRow("all but the presses at once") << QStringList{"websockets", "unread", "flood", "drip"};
}

void RemoteApiTest::stuckClients()
{
    // Each load of hostile clients held while the operator asks: the operator is answered at once
    // (before any of the hostile clients is), and what the server keeps for them stays bounded.
    QFETCH(QStringList, loads);
    m_board->startOnLoopback();
    RemoteServer& server = *m_board->link().control().server();
    const quint16 port = server.port();
    const QByteArray token = m_board->token().toLatin1();
    // The idle figure, once the server and this client have served a first request.
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    const qint64 memoryBefore = residentBytes();
    qint64 buffered = 0;
    const auto watchMemory = [&] { buffered = std::max(buffered, server.bufferedBytes()); };
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QByteArray operatorPress;

    // Each load's own clients, from the next free place in `clients` on.
    const auto added = [&](size_t from) {
        std::vector<QTcpSocket*> own;
        for (size_t i = from; i < clients.size(); ++i)
            own.push_back(clients[i].get());
        return own;
    };
    if (loads.contains("websockets")) {
        for (int i = 0; i < RemoteServer::MaxWebSockets - 1; ++i) {
            clients.push_back(rawClient(port));
            QVERIFY(clients.back());
            clients.back()->write("GET /ws?token=" + token +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        }
        QTRY_COMPARE(server.webSocketCount(), RemoteServer::MaxWebSockets - 1);
        // The late-night choice toggled on the console, each a new state for every socket.
        QCheckBox* lateNight = m_board->panel().console()->ui().Check2;
        for (int i = 0; i < 3000; ++i) {
            lateNight->click();
            QTest::qWait(0);
            watchMemory();
        }
    }
    if (loads.contains("unread")) {
        // Pages asked for again and again, no answer read; the rate bound is out of the way, so
        // that only the bound on unsent answers can stop them.
        const size_t from = clients.size();
        int64_t now = 0;
        server.setClock([now]() mutable { return now += 1000; });
        const QByteArray request = "GET /?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < 4; ++i) {
            clients.push_back(rawClient(port));
            QVERIFY(clients.back());
        }
        // One request at a time, as a client that waits for nothing does.
        for (int round = 0; round < 1000; ++round) {
            for (size_t i = from; i < clients.size(); ++i) {
                if (clients[i]->state() == QAbstractSocket::ConnectedState)
                    clients[i]->write(request);
            }
            QTest::qWait(1);
            watchMemory();
        }
        const std::vector<QTcpSocket*> own = added(from);
        QVERIFY(QTest::qWaitFor(
            [&] {
                watchMemory();
                return std::all_of(own.begin(), own.end(),
                                   [](const QTcpSocket* c) { return c->state() == QAbstractSocket::UnconnectedState; });
            },
            10000));
    }
    if (loads.contains("flood")) {
        const size_t from = clients.size();
        const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < 200; ++i) {
            clients.push_back(rawClient(port));
            QVERIFY(clients.back());
            clients.back()->write(request);
        }
        QTest::qWait(200);
        watchMemory();
        for (QTcpSocket* c : added(from)) {
            const QList<int> statuses = statusesIn(c->readAll());
            QVERIFY(statuses.isEmpty() || statuses == QList<int>{401} || statuses == QList<int>{429});
        }
    }
    std::vector<QTcpSocket*> drippers;
    if (loads.contains("drip")) {
        for (int i = 0; i < 100; ++i) {
            clients.push_back(rawClient(port));
            QVERIFY(clients.back());
        }
        const QByteArray request =
            "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
        const size_t from = clients.size();
        for (int i = 0; i < 40; ++i) {
            clients.push_back(rawClient(port));
            QVERIFY(clients.back());
        }
        drippers = added(from);
        for (int second = 0; second < 3; ++second) {
            for (QTcpSocket* d : drippers)
                d->write(request.mid(second, 1));
            QTest::qWait(1000);
            watchMemory();
        }
    }
    if (loads.contains("presses")) {
        // Within one second, from 127.0.0.2 and 127.0.0.3 (loopback too): each address is within
        // its own bound, the two together are not.
        // The server keeps the clock for the operator's requests below.
        const auto now = std::make_shared<int64_t>(0);
        server.setClock([now] { return *now; });
        QByteArray presses;
        for (int i = 0; i < RemoteServer::MaxRequestsPerSecond; ++i)
            presses += "POST /api/press HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                       "\r\nContent-Length: 22\r\n\r\n{\"button\":\"latenight\"}";
        QList<int> statuses;
        for (const char* source : {"127.0.0.2", "127.0.0.3"}) {
            clients.push_back(rawClient(port, QHostAddress(QString::fromLatin1(source))));
            QVERIFY(clients.back());
            QTcpSocket& client = *clients.back();
            client.setReadBufferSize(0);
            client.write(presses);
            QByteArray read;
            QVERIFY(QTest::qWaitFor(
                [&] { return statusesIn(read += client.readAll()).size() == RemoteServer::MaxRequestsPerSecond; },
                10000));
            statuses += statusesIn(read);
        }
        watchMemory();
        QCOMPARE(statuses.count(429), 2 * RemoteServer::MaxRequestsPerSecond - RemoteServer::MaxPressesPerSecond);
        // The operator is read as ever, but the presses of that second are spent.
        QCOMPARE(press("latenight").status, 429);
        *now += 1000;
        operatorPress = "latenight";
    }

    QElapsedTimer answered;
    answered.start();
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    QVERIFY2(answered.elapsed() < 1000, qPrintable(QString::number(answered.elapsed())));
    if (!operatorPress.isEmpty())
        QCOMPARE(press(QString::fromLatin1(operatorPress)).status, 200);
    // None of the dripping clients had an answer before the operator.
    for (QTcpSocket* c : drippers)
        QCOMPARE(c->bytesAvailable(), 0);
    watchMemory();
    // A few answers over the bound on each connection at most (without it, those that read nothing
    // here made the server hold 7 MB).
    QVERIFY2(buffered <= 4 * (RemoteServer::MaxUnsentBytes + 64 * 1024), qPrintable(QString::number(buffered)));
    // The whole test program's memory, its own clients' sockets with it (not under the address
    // sanitizer, whose quarantine keeps what is freed).
#ifndef __SANITIZE_ADDRESS__
    const qint64 grown = residentBytes() - memoryBefore;
    QVERIFY2(grown < 10 * 1024 * 1024, qPrintable(QString::number(grown)));
#else
    Q_UNUSED(memoryBefore);
#endif
}

void RemoteApiTest::remoteWindowSwitchesTheServer()
{
    const QList<int> before = listeningPorts();
    QVERIFY(m_board->setUp({"LB-120"}));
    frmCtl& console = *m_board->panel().console();
    QAction* open = console.findChild<QAction*>("remoteWindowAction");
    QVERIFY(open);
    QCOMPARE(open->text(), "リモート操作...");
    QVERIFY(console.actions().contains(open));
    // A right click on the ticket preview keeps to the preview's own menu.
    const auto rightClick = [&](QPoint at) {
        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    shown << action->text();
                    if (action == open)
                        action->trigger();
                }
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, console.mapToGlobal(at));
        QApplication::sendEvent(&console, &event);
        QTest::qWait(0);
        return shown;
    };
    console.ui().Check4->click(); // ">>": the preview shows
    QCOMPARE(rightClick(console.picSeirikenPrev->geometry().center()), QStringList());
    QVERIFY(!m_board->link().window().isVisible());
    // On the console's background it opens "リモート操作".
    QCOMPARE(rightClick(QPoint(349, 170)), QStringList({"時刻表で運行", "リモート操作..."}));
    RemoteWindow& window = m_board->link().window();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), "リモート操作");
    QCOMPARE(window.switchButton()->text(), "開始");

    window.addressEdit()->setText("nowhere");
    window.switchButton()->click();
    QVERIFY(!m_board->link().control().isRunning());
    QVERIFY(window.statusLabel()->text().contains("[アドレス:]ポート"));

    window.addressEdit()->setText("127.0.0.1:0");
    window.switchButton()->click();
    QVERIFY(m_board->link().control().isRunning());
    QCOMPARE(window.switchButton()->text(), "停止");
    QVERIFY(window.urlField()->text().startsWith("http://127.0.0.1:"));
    QVERIFY(window.urlField()->text().contains("/?token=" + m_board->token()));
    // The whole address shows: the field is wider than the text, and the window grows with it.
    QVERIFY(window.urlField()->contentsRect().width() >
            window.urlField()->fontMetrics().horizontalAdvance(window.urlField()->text()));
    QVERIFY(!window.qrLabel()->pixmap().isNull());
    QCOMPARE(listeningPorts().size(), before.size() + 1);
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);

    window.switchButton()->click();
    QVERIFY(!m_board->link().control().isRunning());
    QCOMPARE(window.switchButton()->text(), "開始");
    QVERIFY(window.urlField()->text().isEmpty());
    QCOMPARE(listeningPorts(), before);
}

void RemoteApiTest::remoteWindowKeepsTheTokenAcrossStarts()
{
    // The user's folder of this test: its LB-120 folder is not there yet.
    QTemporaryDir home;
    const QString file = home.filePath("LB-120/remote-token");
    const auto start = [&](const QStringList& arguments) {
        m_board = std::make_unique<RemoteBoard>();
        m_board->link().setKeptTokenFile(file);
        QString error;
        QVERIFY2(m_board->setUp(arguments, &error), qPrintable(error));
    };
    const QStringList arguments{"LB-120", "--remote", "127.0.0.1:0"};
    start(arguments);
    const QString first = m_board->token();
    QCheckBox* keep = m_board->link().window().keepTokenBox();
    QVERIFY(keep->isEnabled());
    QVERIFY(!keep->isChecked());
    QVERIFY(!QFile::exists(file));

    // Kept: the file holds the token, for its owner only, and the next start serves it again.
    keep->click();
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll().trimmed(), first.toLatin1());
    QCOMPARE(kept.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    start(arguments);
    QCOMPARE(m_board->token(), first);
    keep = m_board->link().window().keepTokenBox();
    QVERIFY(keep->isChecked());

    // No longer kept: the file goes, the pages open now go on working, and the next start has a
    // new token.
    keep->click();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(m_http->get(m_board->base() + "/api/state", bearer()).status, 200);
    start(arguments);
    QVERIFY(m_board->token() != first);
    QVERIFY(!m_board->link().window().keepTokenBox()->isChecked());

    // "--remote-token" keeps the token in its own file; the window shows it kept, not to undo.
    start(arguments + QStringList{"--remote-token", home.filePath("given-token")});
    QVERIFY(m_board->link().window().keepTokenBox()->isChecked());
    QVERIFY(!m_board->link().window().keepTokenBox()->isEnabled());

    // A place where the token cannot be written: the choice stays off and the window says why.
    QFile blocker(home.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_board = std::make_unique<RemoteBoard>();
    m_board->link().setKeptTokenFile(home.filePath("not-a-folder/remote-token"));
    QVERIFY(m_board->setUp(arguments));
    RemoteWindow& window = m_board->link().window();
    window.keepTokenBox()->click();
    QVERIFY(!window.keepTokenBox()->isChecked());
    QVERIFY2(window.statusLabel()->text().contains("not-a-folder"), qPrintable(window.statusLabel()->text()));
}

// Creates a full QApplication, which the console's widgets, menus and pixmaps need.
QTEST_MAIN(RemoteApiTest)
#include "tst_remote_api.moc"

void RemoteApiTest::driveRequests_data()
{
    QTest::addColumn<bool>("routeSet");
    QTest::addColumn<bool>("timetable");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << true << true << QByteArray("600") << 400 << "bad-request";
    QTest::newRow("speed above 600") << true << true << QByteArray(R"({"speed":601})") << 400 << "bad-request";
    QTest::newRow("speed 0") << true << true << QByteArray(R"({"speed":0})") << 400 << "bad-request";
    QTest::newRow("speed with a fraction") << true << true << QByteArray(R"({"speed":2.5})") << 400 << "bad-request";
    QTest::newRow("on not a truth value") << true << true << QByteArray(R"({"on":"yes"})") << 400 << "bad-request";
    QTest::newRow("no route set") << false << true << QByteArray(R"({"speed":600})") << 409 << "cannot-drive";
    QTest::newRow("route without a timetable")
        << true << false << QByteArray(R"({"speed":600})") << 409 << "cannot-drive";
    QTest::newRow("stopping when none is on") << true << true << QByteArray(R"({"on":false})") << 200 << "";
}

void RemoteApiTest::driveRequests()
{
    QFETCH(bool, routeSet);
    QFETCH(bool, timetable);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    m_board->startOnLoopback();
    if (routeSet)
        setRouteWithTimetable();
    if (!timetable)
        QVERIFY(QFile::remove(QDir(m_board->dataFolder()).filePath("12dia.csv")));
    const HttpAnswer answer = drive(body);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.json().value("error").toString(), error);
    if (!error.isEmpty())
        QVERIFY(!answer.json().value("message").toString().isEmpty());
    QCOMPARE(state().value("drive").toObject().value("on").toBool(), false);
    QVERIFY(m_board->boxes.isEmpty());
}

void RemoteApiTest::driveStartsAndEnds()
{
    m_board->startOnLoopback();
    setRouteWithTimetable();

    // At real time the board joins the trip where the clock is: at 7:07 the bus has left the
    // third stop (7:06) and the fourth stop is on the board until 7:09.
    FixedClock clock(QDateTime(QDate(2027, 1, 4), QTime(7, 7)));
    Clock::install(&clock);
    QCOMPARE(drive(R"({"speed":1})").status, 200);
    QJsonObject s = state();
    QCOMPARE(s.value("drive").toObject(), QJsonObject({{"on", true}, {"speed", 1}, {"next", "07:09:00"}}));
    QCOMPARE(s.value("stop").toInt(), 4);
    QCOMPARE(s.value("name").toString(), "室町三丁目");
    QVERIFY(m_board->panel().console()->windowTitle().contains(QStringLiteral("運行中 実時間 次発 07:09:00")));

    // A step by hand ends it.
    QCOMPARE(press("forward").status, 200);
    s = state();
    QCOMPARE(s.value("drive").toObject().value("on").toBool(), false);
    QCOMPARE(s.value("stop").toInt(), 5);
    QVERIFY(!m_board->panel().console()->windowTitle().contains(QStringLiteral("運行中")));
    Clock::install(nullptr);

    // At SPEED 600 the trip runs from its first departure: the board goes back to the first stop,
    // then three minutes take 0.3 s, and the drive is over at the last stop.
    QCOMPARE(drive(R"({"speed":600})").status, 200);
    s = state();
    QCOMPARE(s.value("stop").toInt(), 1);
    QCOMPARE(s.value("drive").toObject().value("speed").toInt(), 600);
    QTRY_COMPARE_WITH_TIMEOUT(state().value("stop").toInt(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state().value("stop").toInt(), 10, 10000);
    QTRY_COMPARE(state().value("drive").toObject().value("on").toBool(), false);
    QCOMPARE(m_board->panel().console()->routeState().CurIndex, 9);

    // Stopped by the remote console.
    QCOMPARE(drive(R"({"speed":600})").status, 200);
    QCOMPARE(state().value("drive").toObject().value("on").toBool(), true);
    QCOMPARE(drive(R"({"on":false})").json(), QJsonObject({{"drive", false}, {"speed", 0}}));
    QCOMPARE(state().value("drive").toObject().value("on").toBool(), false);
}

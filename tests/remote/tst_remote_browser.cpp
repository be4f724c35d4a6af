// The remote console's pages in Debian's headless Chromium, driven over WebDriver (chromedriver)
// on loopback: a route keyed on the operator page reaches the console, and the live board page
// follows. For the doc-images target it keeps pictures of both pages on a phone.
#include <QTest>

#include "RemoteBoard.h"

#include "app/Form1.h"
#include "app/TimetableDrive.h"
#include "app/frmCtl.h"
#include "app_remote/RemoteLink.h"
#include "clock/UserWait.h"
#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "remote/RemoteButtons.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "settings/OptionPageDigits.h"
#include "settings/OptionPagePanel.h"
#include "settings/frmOption.h"
#include "support/DocImages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Just enough of the WebDriver protocol for these tests, over chromedriver started here on a
// port of its own.
class WebDriver
{
public:
    // Calling quit() again is harmless: it clears the session id and checks the process state, so
    // after an explicit quit() the destructor finds nothing left to do. A test that returns early
    // on a failed check still ends its browser here.
    ~WebDriver() { quit(); }

    // Works in three stages, each needing the one before: start the process, read its port from
    // its output, then ask it for a browser session. On failure it returns false with the reason
    // in *error, which must not be null. Whatever had started by then is left for quit().
    bool start(const QString& profileDir, QString* error)
    {
        m_driver.setProgram(QStringLiteral("chromedriver"));
        // With port 0 chromedriver picks a free port itself, so runs side by side do not collide.
        // The price is that the port is known only from what it prints.
        m_driver.setArguments({QStringLiteral("--port=0")});
        // Both output channels are read as one, so the port line is found on either and the error
        // text below holds everything chromedriver said.
        m_driver.setProcessChannelMode(QProcess::MergedChannels);
        m_driver.start();
        if (!m_driver.waitForStarted(10000)) {
            *error = "chromedriver did not start: " + m_driver.errorString();
            return false;
        }
        static const QRegularExpression started(QStringLiteral("started successfully on port (\\d+)"));
        QByteArray output;
        // The wait also ends when the process stops running, so a chromedriver that dies at once
        // does not cost the full 20 seconds. For that reason a true result does not yet mean a
        // port was found, and m_base is checked as well.
        const bool up = QTest::qWaitFor(
            [&] {
                // The output is gathered over all polls because the port line may arrive in
                // pieces; matching only the latest read could miss it.
                output += m_driver.readAll();
                const QRegularExpressionMatch m = started.match(QString::fromLatin1(output));
                if (m.hasMatch())
                    m_base = QStringLiteral("http://127.0.0.1:%1").arg(m.captured(1));
                return m.hasMatch() || m_driver.state() != QProcess::Running;
            },
            20000);
        if (!up || m_base.isEmpty()) {
            *error = "chromedriver gave no port: " + QString::fromLocal8Bit(output);
            return false;
        }
        // The profile directory comes from the caller, which keeps it alive until the browser has
        // ended. Chromium's sandbox does not start for root, as in many containers, and the shared
        // memory switch keeps it off a small /dev/shm.
        const QJsonObject options{
            {"binary", "/usr/bin/chromium"},
            {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                "--no-first-run", "--user-data-dir=" + profileDir}},
            // A phone held upright: 390 x 844 CSS pixels at two device pixels each, with touch.
            {"mobileEmulation",
             QJsonObject{
                 {"deviceMetrics", QJsonObject{{"width", 390}, {"height", 844}, {"pixelRatio", 2}, {"touch", true}}}}}};
        const QJsonObject answer =
            call("POST", "/session",
                 {{"capabilities", QJsonObject{{"alwaysMatch", QJsonObject{
                                                                   {"browserName", "chrome"},
                                                                   {"goog:chromeOptions", options},
                                                               }}}}});
        // A refused session answers with an error object that has no sessionId, so the id comes
        // out empty and the whole answer goes into the error text.
        m_session = answer.value("value").toObject().value("sessionId").toString();
        if (m_session.isEmpty()) {
            *error = "no browser session: " + QString::fromUtf8(QJsonDocument(answer).toJson());
            return false;
        }
        return true;
    }

    // The session is deleted first, while chromedriver still runs to close its browser; ending the
    // driver before that could leave Chromium behind. The process then gets five seconds to end by
    // itself before it is killed.
    void quit()
    {
        // There is no session when start() failed part way, and then there is nothing to delete,
        // perhaps not even a port to send the request to.
        if (!m_session.isEmpty())
            call("DELETE", "/session/" + m_session, {});
        m_session.clear();
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.terminate();
            if (!m_driver.waitForFinished(5000)) {
                m_driver.kill();
                m_driver.waitForFinished(5000);
            }
        }
    }

    // The end of loading does not mean the page has heard from the board, so callers follow this
    // with waitFor() on the page's own state.
    void open(const QString& url) { session("POST", "/url", {{"url", url}}); }
    // Returns the new tab's handle without moving to it: the old tab stays current until
    // switchTo() is called.
    QString newWindow()
    {
        return session("POST", "/window/new", {{"type", "tab"}}).toObject().value("handle").toString();
    }
    QString currentWindow() { return session("GET", "/window", {}).toString(); }
    void switchTo(const QString& handle) { session("POST", "/window", {{"handle", handle}}); }
    // The text is the body of a function, so it must say return to give a value back; without that
    // the result is null. Values arrive as JSON, so only numbers, strings, booleans, arrays and
    // plain objects come through.
    QJsonValue script(const QString& body)
    {
        return session("POST", "/execute/sync", {{"script", body}, {"args", QJsonArray()}});
    }
    // Two requests: the selector is turned into an element id, then that id is clicked as a user
    // would. The click returns before the program has necessarily acted on it, so tests wait for
    // its effect.
    void click(const QString& css)
    {
        const QJsonObject element = session("POST", "/element", {{"using", "css selector"}, {"value", css}}).toObject();
        // The WebDriver standard names an element reference by this fixed key, the same for every
        // element and browser.
        const QString id = element.value("element-6066-11e4-a52e-4f735466cecf").toString();
        session("POST", "/element/" + id + "/click", QJsonObject());
    }
    // The current tab's viewport, as a phone or a screen of that size held that way.
    void setViewport(int width, int height)
    {
        // 844 x 390 is landscape at angle 90, 390 x 844 portrait at angle 0; a square would count
        // as portrait. Widths below 1024 are emulated as mobile, so the 768 tablet is and the 1920
        // screen is not. At scale factor 2 an area 390 px wide needs a canvas 780 pixels wide,
        // which the board's layout check looks for.
        const bool landscape = width > height;
        session("POST", "/goog/cdp/execute",
                {{"cmd", "Emulation.setDeviceMetricsOverride"},
                 {"params", QJsonObject{{"width", width},
                                        {"height", height},
                                        {"deviceScaleFactor", 2},
                                        {"mobile", width < 1024},
                                        {"screenOrientation",
                                         QJsonObject{{"type", landscape ? "landscapePrimary" : "portraitPrimary"},
                                                     {"angle", landscape ? 90 : 0}}}}}});
    }
    // The answer is a PNG in base64; with no answer the result is an empty array, which does not
    // load as an image.
    QByteArray screenshot() { return QByteArray::fromBase64(session("GET", "/screenshot", {}).toString().toLatin1()); }

    // Waits until the script returns true in the page.
    bool waitFor(const QString& condition, int ms = 15000)
    {
        // The condition must be a single expression, as it is put inside brackets, and any truthy
        // value counts. A script that throws, for example because the page has not defined a name
        // yet, answers with an error object; that reads as false, so polling goes on. Events are
        // processed between polls.
        return QTest::qWaitFor([&] { return script("return !!(" + condition + ");").toBool(); }, ms);
    }

private:
    // The path begins with a slash and follows the session id, so "/url" becomes
    // "/session/<id>/url". Only the answer's "value" is returned, which is where WebDriver puts
    // every result.
    QJsonValue session(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        return call(method, "/session/" + m_session + path, body).value("value");
    }

    // Sends one request and waits for it in place, so the calls run strictly one after another. A
    // missing or unreadable answer becomes an empty object; callers then read false, 0 or an empty
    // string, and their own check fails.
    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        QNetworkRequest request{QUrl(m_base + path)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // GET and DELETE carry no body. A POST must carry a JSON object even when there is nothing
        // to say, so an empty body is still sent as {}.
        const QByteArray bytes = method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        QNetworkReply* reply = m_http.sendCustomRequest(request, method, bytes);
        // The reply comes in through this thread's event loop, which qWaitFor keeps running; a
        // plain blocking wait would never see it finish.
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000))
            qWarning("WebDriver gave no answer to %s %s", method.constData(), qPrintable(path));
        QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // The access manager leaves its replies to the caller to delete.
        reply->deleteLater();
        return answer;
    }

    QProcess m_driver;
    QNetworkAccessManager m_http;
    // Empty until chromedriver has printed its port; start() takes an empty value as failure.
    QString m_base;
    // Empty means no session is open, which is how quit() knows whether there is one to delete.
    QString m_session;
};

// What is wrong with the operator page's layout in its viewport, read from the page itself: a
// key outside the viewport, smaller than a finger's 44 px or over another key, a page that
// scrolls, and when turned, stepping keys that are not beside the keypad.
const char* const ConsoleLayoutProblems = R"(
  const W = innerWidth, H = innerHeight, p = [];
  const e = document.scrollingElement;
  if (e.scrollHeight > H || e.scrollWidth > W) p.push('the page scrolls: ' + e.scrollWidth + 'x' + e.scrollHeight);
  const keys = Array.from(document.querySelectorAll('button[data-button]'));
  const box = (b) => b.getBoundingClientRect();
  for (const b of keys) {
    const r = box(b), n = b.dataset.button;
    if (r.left < 0 || r.top < 0 || r.right > W + 0.5 || r.bottom > H + 0.5)
      p.push(n + ' outside: ' + [r.left, r.top, r.right, r.bottom].map(Math.round));
    if (r.width < 44 || r.height < 44) p.push(n + ' too small: ' + Math.round(r.width) + 'x' + Math.round(r.height));
  }
  keys.forEach((a, i) => keys.slice(i + 1).forEach((b) => {
    const r = box(a), q = box(b);
    if (r.left < q.right - 0.5 && q.left < r.right - 0.5 && r.top < q.bottom - 0.5 && q.top < r.bottom - 0.5)
      p.push(a.dataset.button + ' over ' + b.dataset.button);
  }));
  const key = (n) => box(document.querySelector('[data-button=' + n + ']'));
  if (W > H && key('forward').left < key('digit9').right) p.push('turned, the stepping keys are not beside the keypad');
  return p;
)";

// The same for the live board: its 120 cells, as the page drew them, inside the viewport, below
// the header, in order and apart; the canvas as large as its room (drawn anew after a change).
const char* const BoardLayoutProblems = R"(
  const W = innerWidth, H = innerHeight, p = [];
  const e = document.scrollingElement;
  if (e.scrollHeight > H || e.scrollWidth > W) p.push('the page scrolls: ' + e.scrollWidth + 'x' + e.scrollHeight);
  const area = document.getElementById('area').getBoundingClientRect();
  const c = document.getElementById('board');
  if (c.width !== Math.round(area.width * devicePixelRatio) || c.height !== Math.round(area.height * devicePixelRatio))
    p.push('canvas ' + c.width + 'x' + c.height + ' for ' + area.width + 'x' + area.height);
  if (cellBoxes.length !== 120) p.push(cellBoxes.length + ' cells');
  cellBoxes.forEach((b, i) => {
    if (b.x < -0.5 || b.y < area.top - 0.5 || b.x + b.w > W + 0.5 || b.y + b.h > H + 0.5)
      p.push('cell ' + (i + 1) + ' outside: ' + [b.x, b.y, b.x + b.w, b.y + b.h].map(Math.round));
    const n = cellBoxes[i + 1];
    if (n && !(n.x >= b.x + b.w - 0.5 && Math.abs(n.y - b.y) < 0.5) && !(n.y >= b.y + b.h - 0.5))
      p.push('cell ' + (i + 2) + ' not after cell ' + (i + 1));
  });
  if (state.labels.some((l, i) => i > 0 && !l)) p.push('a ticket number is missing');
  return p;
)";

// Counts the canvas's pixels of each colour given as "#rrggbb".
QList<int> pixelsOf(WebDriver& browser, const QStringList& colors)
{
    // Each pixel's red, green and blue are packed into one number and looked up among the wanted
    // ones: "#f8d272" becomes 0xf8d272 and matches bytes f8, d2, 72. The match is exact, so
    // blended edge pixels are not counted, and alpha is ignored. The counts come back in the order
    // of the colours; a colour given twice is counted only at its first place.
    const QJsonValue counts = browser.script(
        "const c = document.getElementById('board');"
        "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "const want = " +
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(colors)).toJson(QJsonDocument::Compact)) +
        ".map((h) => parseInt(h.slice(1), 16));"
        "const n = want.map(() => 0);"
        "for (let i = 0; i < d.length; i += 4) {"
        "  const k = want.indexOf((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]); if (k >= 0) ++n[k]; }"
        "return n;");
    QList<int> result;
    for (const QJsonValue n : counts.toArray())
        result << n.toInt();
    return result;
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase first and
// cleanupTestCase last, and a slot ending in _data feeds the rows of its namesake. The tests share
// one browser with two tabs, except the drive test, which starts its own.
class RemoteBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyARouteOnThePhoneAndSeeTheBoard();
    void driveButtonOnThePhone();
    void pagesFitTheScreen_data();
    void pagesFitTheScreen();
    void boardDrawsInTheBoardsColours();
    void afterARestart_data();
    void afterARestart();
    void tokenLeavesTheAddress();

private:
    // Opens both pages of `board`, each in a tab of its own: the operator page's tab first.
    void openBoth(RemoteBoard& board);
    // Route 12 from section 3, stepped once, keyed on the console.
    static void setRoute(RemoteBoard& board);

    // Declared before the browser so that it is destroyed after it: the directory must not go
    // while Chromium still writes to it.
    QTemporaryDir m_profile;
    WebDriver m_browser;
    // The tab handles hold for the whole run, since the tests load new addresses into the two tabs
    // and never close them.
    QString m_consoleTab;
    QString m_boardTab;
    // The board the layout rows share, set up at the first of them.
    std::unique_ptr<RemoteBoard> m_routeBoard;
};

void RemoteBrowserTest::initTestCase()
{
    UserWait::setWaitHook([](int) {});
    QString error;
    // When this fails Qt Test runs none of the tests, so they can rely on a working browser.
    QVERIFY2(m_browser.start(m_profile.path(), &error), qPrintable(error));
    // A new session has one tab, which becomes the console's; the second is opened for the board.
    m_consoleTab = m_browser.currentWindow();
    m_boardTab = m_browser.newWindow();
}

void RemoteBrowserTest::cleanupTestCase()
{
    // Empty if the layout rows did not run, for example when one test was chosen on the command
    // line; the reset then does nothing.
    m_routeBoard.reset();
    m_browser.quit();
    UserWait::setWaitHook(nullptr);
}

// Returns only when both pages have received a state and report a live connection. The console
// page is opened last, so its tab is the current one afterwards; a test of the board page has to
// switch first.
void RemoteBrowserTest::openBoth(RemoteBoard& board)
{
    const QString query = "?token=" + board.token();
    m_browser.switchTo(m_boardTab);
    m_browser.open(board.base() + "/board" + query);
    QVERIFY(m_browser.waitFor("state && document.getElementById('status').textContent === 'ライブ'"));
    m_browser.switchTo(m_consoleTab);
    m_browser.open(board.base() + "/" + query);
    QVERIFY(m_browser.waitFor("state && document.getElementById('status').textContent === '接続しました'"));
}

void RemoteBrowserTest::setRoute(RemoteBoard& board)
{
    using namespace RemoteButtons;
    ConsoleRemote& console = board.link().console();
    // The digits rely on Digit0 to Digit9 being consecutive values. Reset puts the route at the
    // start of section 3, which is index 2, and Forward steps it to index 3.
    for (Button b : {Route, Button(Digit0 + 1), Button(Digit0 + 2), Section, Button(Digit0 + 3), Reset, Forward})
        console.press(b);
    // The keys may take effect after press() has returned, so the index is waited for and not read
    // at once.
    QTRY_COMPARE_WITH_TIMEOUT(board.panel().console()->routeState().CurIndex, 3, 15000);
}

void RemoteBrowserTest::keyARouteOnThePhoneAndSeeTheBoard()
{
    RemoteBoard board;
    board.startOnLoopback();
    WebDriver& browser = m_browser;
    openBoth(board);
    const QString boardWindow = m_boardTab;
    browser.switchTo(boardWindow);
    // An empty route here shows that the 12 found at the end of the test came from the keys
    // pressed in between.
    QCOMPARE(browser.script("return state.route;").toString(), "");
    browser.switchTo(m_consoleTab);
    // Stepping is off on the console before a route is set, so it is off on the phone too.
    QVERIFY(browser.waitFor("document.querySelector('[data-button=forward]').disabled"));
    QVERIFY(browser.waitFor("!document.querySelector('[data-button=digit1]').disabled"));

    // Each key is paired with the entry text expected after it. The dash parts route from section
    // and is there from the start, so the section key leaves "12-" as it was and the 3 then lands
    // behind the dash.
    const QList<QPair<QString, QString>> keys = {
        {"route", "-"}, {"digit1", "1-"}, {"digit2", "12-"}, {"section", "12-"}, {"digit3", "12-3"}};
    for (const auto& [name, entry] : keys) {
        browser.click("[data-button=" + name + "]");
        // Waiting for the echo before the next click keeps the keys in order and shows which key
        // went wrong.
        QVERIFY2(browser.waitFor("document.getElementById('entry').textContent === '" + entry + "'"), qPrintable(name));
    }
    QCOMPARE(board.panel().console()->Label2[0]->text(), "12");
    browser.click("[data-button=reset]");
    QVERIFY(browser.waitFor("document.getElementById('stop').textContent.includes('日本橋')"));
    // The page has already shown the stop, so the console has acted and its index can be compared
    // without a wait.
    QCOMPARE(board.panel().console()->routeState().CurIndex, 2);
    QVERIFY(browser.waitFor("!document.querySelector('[data-button=forward]').disabled"));
    browser.click("[data-button=forward]");
    QTRY_COMPARE_WITH_TIMEOUT(board.panel().console()->routeState().CurIndex, 3, 15000);
    // The name is taken from the console after the step, so both pages are compared with the
    // program itself and not with a name written here.
    const QString name = board.panel().console()->currentStopName();
    QVERIFY(browser.waitFor("document.getElementById('stop').textContent.includes('" + name + "')"));

    // The board page followed: route, stop, name and the fares of stop 4 drawn on its canvas.
    browser.switchTo(boardWindow);
    // The page counts stops from 1, so the console's index 3 is stop 4.
    QVERIFY(browser.waitFor("state.stop === 4"));
    QCOMPARE(browser.script("return state.route;").toString(), "12");
    QCOMPARE(browser.script("return document.getElementById('name').textContent;").toString(), name);
    QVERIFY(browser.script("return document.getElementById('route').textContent;").toString().contains("系統 12"));
    // Counts amber by range, which takes in blended edges as well: #f8d272 passes with red f8
    // above e0, green d2 between b8 and e8 and blue 72 below 90. White fails on green and blue, so
    // the ticket numbers do not count.
    const int lit = browser
                        .script("const c = document.getElementById('board');"
                                "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                                "let n = 0; for (let i = 0; i < d.length; i += 4)"
                                "  if (d[i] > 0xe0 && d[i + 1] > 0xb8 && d[i + 1] < 0xe8 && d[i + 2] < 0x90) ++n;"
                                "return n;")
                        .toInt();
    QVERIFY2(lit > 1000, qPrintable(QString::number(lit)));
}

void RemoteBrowserTest::pagesFitTheScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The board's own 18 columns where they are large enough, or 0 where fewer may do.
    QTest::addColumn<int>("columns");
    // An empty text takes no picture; otherwise it is the ending of the picture's file name, where
    // "-upright" stands for no ending.
    QTest::addColumn<QString>("picture");
    QTest::newRow("phone upright 390x844") << 390 << 844 << 0 << "";
    QTest::newRow("phone turned 844x390") << 844 << 390 << 0 << "-landscape";
    QTest::newRow("tablet upright 768x1024") << 768 << 1024 << 0 << "";
    QTest::newRow("screen 1920x1080") << 1920 << 1080 << 18 << "";
    QTest::newRow("small phone upright 320x568") << 320 << 568 << 0 << "";
    QTest::newRow("small phone turned 568x320") << 568 << 320 << 0 << "";
    QTest::newRow("large screen 2560x1440") << 2560 << 1440 << 18 << "";
    // Last, so the pictures for the documentation show the phone upright.
    QTest::newRow("phone upright again 390x844") << 390 << 844 << 0 << "-upright";
}

void RemoteBrowserTest::pagesFitTheScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, columns);
    QFETCH(QString, picture);
    // One board with route 12 for every row: the pages are turned and resized in place, as a
    // phone is, so each row also shows that they lay themselves out again.
    if (!m_routeBoard) {
        // The route is set before the pages open, so they load with the stop and its fares already
        // there. Later rows find the board standing and only change the viewport.
        m_routeBoard = std::make_unique<RemoteBoard>();
        m_routeBoard->startOnLoopback();
        setRoute(*m_routeBoard);
        openBoth(*m_routeBoard);
    }
    for (const auto& [tab, problems, name] : {std::tuple{m_consoleTab, ConsoleLayoutProblems, "remote-console"},
                                              std::tuple{m_boardTab, BoardLayoutProblems, "remote-board"}}) {
        m_browser.switchTo(tab);
        // The size belongs to the current tab alone, so each tab is given it after switching
        // there.
        m_browser.setViewport(width, height);
        // The problem scripts are several statements ending in a return. Wrapped in a function
        // that is called at once they become one expression, which waitFor() needs and which can
        // be followed by ".length".
        const QString check = QStringLiteral("(() => { %1 })()").arg(QString::fromUtf8(problems));
        // Without this wait the check could run on the old viewport and pass on the previous row's
        // layout.
        QVERIFY(m_browser.waitFor("innerWidth === " + QString::number(width) +
                                  " && innerHeight === " + QString::number(height)));
        // The page may need a moment to redraw after the change, so problems count only if they
        // are still there after five seconds. The check is then run once more to fetch their text.
        if (!m_browser.waitFor(check + ".length === 0", 5000)) {
            const QJsonArray found = m_browser.script("return " + check + ";").toArray();
            QStringList lines;
            for (const QJsonValue line : found)
                lines << line.toString();
            // One mistake can show up in many of the 120 cells, so only the first eight lines are
            // reported.
            QFAIL(qPrintable(QString::fromUtf8(name) + ": " + lines.mid(0, 8).join("; ")));
        }
        // "-landscape" gives remote-console-landscape.png and "-upright" plain remote-console.png.
        if (!picture.isEmpty())
            QVERIFY(DocImages::keep(QImage::fromData(m_browser.screenshot(), "PNG"),
                                    QString::fromUtf8(name) + (picture == "-upright" ? QString() : picture) + ".png"));
    }
    if (columns) {
        // The loop ended on the board's tab, so cellBoxes is that page's. Cells with the same top
        // as the first one form the first row, and their number is the number of columns.
        const int drawn = m_browser.script("return cellBoxes.filter((b) => b.y === cellBoxes[0].y).length;").toInt();
        QCOMPARE(drawn, columns);
    }
}

void RemoteBrowserTest::boardDrawsInTheBoardsColours()
{
    RemoteBoard board;
    board.startOnLoopback();
    setRoute(board);
    openBoth(board);
    m_browser.switchTo(m_boardTab);
    // The pixel counts below depend on the canvas size, so the viewport is fixed and not left as
    // an earlier test had it.
    m_browser.setViewport(844, 390);
    // The start-up colours: amber digits on grey plates, white ticket numbers.
    QVERIFY(m_browser.waitFor("state.colors.lit === '#f8d272' && state.colors.label === '#ffffff'"));
    const QList<int> before = pixelsOf(m_browser, {"#f8d272", "#ffffff"});
    QVERIFY2(before[0] > 500 && before[1] > 200, qPrintable(QString("%1 %2").arg(before[0]).arg(before[1])));

    // The options give the cells other colours and the ticket numbers of ON1 another; then ON1.
    frmOption& options = board.options();
    // The colours are written blue, green, red from the high byte down: 0x00400000 has 40 in the
    // blue place and is #000040 on the page, and 0x00FFFF00 is #00ffff.
    options.pageDigits().Command8[0]->setColor(0x00400000); // plates #000040
    options.pageDigits().Command8[1]->setColor(0x00004000); // unlit segments #004000
    options.pageDigits().Command8[2]->setColor(0x00FF00FF); // lit segments #ff00ff
    options.pagePanel().Command5[1]->setColor(0x00FFFF00);  // ON1 labels #00ffff
    options.SetProp();
    board.link().console().press(RemoteButtons::BacklightOn1);
    QVERIFY(m_browser.waitFor("state.backlight === 1 && state.colors.label === '#00ffff'"));
    // The whole object is compared, so a colour that is missing, extra or wrong fails.
    QCOMPARE(m_browser.script("return state.colors;").toObject(),
             (QJsonObject{{"cell", "#000040"}, {"unlit", "#004000"}, {"lit", "#ff00ff"}, {"label", "#00ffff"}}));
    const QList<int> after = pixelsOf(m_browser, {"#000040", "#004000", "#ff00ff", "#00ffff", "#f8d272", "#ffffff"});
    const QString counts = QString("%1 %2 %3 %4 %5 %6")
                               .arg(after[0])
                               .arg(after[1])
                               .arg(after[2])
                               .arg(after[3])
                               .arg(after[4])
                               .arg(after[5]);
    QVERIFY2(after[0] > 5000 && after[1] > 500 && after[2] > 500 && after[3] > 200, qPrintable(counts));
    // Not one pixel of the two earlier colours may remain, which shows that the canvas was painted
    // over completely and not just in the changed places.
    QVERIFY2(after[4] == 0 && after[5] == 0, qPrintable(counts));

    // The labels hidden on the board are hidden on the page too.
    options.pagePanel().Check1->setChecked(false);
    options.SetProp();
    QVERIFY(m_browser.waitFor("state.labelsShown === false"));
    // The ticket numbers were the only thing drawn in #00ffff, so a count of zero means they are
    // gone from the canvas and not just from the state.
    QCOMPARE(pixelsOf(m_browser, {"#00ffff"}).value(0), 0);
}

void RemoteBrowserTest::afterARestart_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("a new token: the pages say so") << false;
    QTest::newRow("a kept token: the pages go on") << true;
}

void RemoteBrowserTest::afterARestart()
{
    QFETCH(bool, kept);
    QTemporaryDir dir;
    // The first start takes a free port; index 2 is replaced with the real port for the second.
    QStringList arguments{"LB-120", "--remote", "127.0.0.1:0"};
    // The token file lies in a directory that outlives both boards, so the second start finds the
    // same token there.
    if (kept)
        arguments << "--remote-token" << dir.filePath("remote-token");
    auto board = std::make_unique<RemoteBoard>();
    QString error;
    QVERIFY2(board->setUp(arguments, &error), qPrintable(error));
    openBoth(*board);

    // The program ends and starts again on the same port.
    arguments[2] = "127.0.0.1:" + QString::number(board->link().control().server()->port());
    // The old board must be gone before the new one is made, or the port would still be taken.
    // Assigning the new one directly would build it first and destroy the old one after.
    board.reset();
    board = std::make_unique<RemoteBoard>();
    QVERIFY2(board->setUp(arguments, &error), qPrintable(error));
    // The pages are not loaded again: they have to notice the restart by themselves, and either
    // reconnect or show that they were refused.
    for (const auto& [tab, live] : {std::pair{m_consoleTab, "接続しました"}, std::pair{m_boardTab, "ライブ"}}) {
        m_browser.switchTo(tab);
        if (kept) {
            QVERIFY(
                m_browser.waitFor(QStringLiteral("document.getElementById('status').textContent === '%1'").arg(live)));
            QVERIFY(
                !m_browser.script("return document.getElementById('refused').classList.contains('shown');").toBool());
        } else {
            QVERIFY(m_browser.waitFor("document.getElementById('refused').classList.contains('shown')"));
            QVERIFY(m_browser.script("return document.getElementById('refused').textContent;")
                        .toString()
                        .contains("新しいアドレスを読み取ってください"));
        }
    }
    m_browser.switchTo(m_consoleTab);
    // With a kept token the digit keys work again; with a new one they must be disabled, since a
    // press could not reach the console.
    QCOMPARE(m_browser.script("return document.querySelector('[data-button=digit1]').disabled;").toBool(), !kept);
}

// Once loaded, a page keeps its token in its tab and out of its address (and so out of the
// history); a reload, which asks without the token, still comes back to a working page.
void RemoteBrowserTest::tokenLeavesTheAddress()
{
    RemoteBoard board;
    board.startOnLoopback();
    openBoth(board);
    // The referrer is checked too, because an address that has been cleaned can still live on
    // there. The text is one expression, so it fits both a return and a longer condition.
    const QString noToken = "!location.href.includes('token') && !document.referrer.includes('token')";
    for (const QString& tab : {m_boardTab, m_consoleTab}) {
        m_browser.switchTo(tab);
        QVERIFY(m_browser.script("return " + noToken + ";").toBool());
        // Session storage belongs to a single tab, so each tab is asked for its own copy.
        QCOMPARE(m_browser.script("return sessionStorage.getItem('lumiToken');").toString(), board.token());
    }
    // The loop ended on the console's tab; what is left of its address is the base and a slash,
    // with no query at all.
    QCOMPARE(m_browser.script("return location.href;").toString(), board.base() + "/");

    m_browser.script("location.reload();");
    // While the page is loading again state may not be defined yet; the typeof test gives false
    // then and does not throw.
    QVERIFY(m_browser.waitFor("typeof state !== 'undefined' && state && "
                              "document.getElementById('status').textContent === '接続しました' && " +
                              noToken));
    m_browser.click("[data-button=route]");
    m_browser.click("[data-button=digit1]");
    QVERIFY(m_browser.waitFor("document.getElementById('entry').textContent === '1-'"));
    // Reading the panel shows that the key reached the program, and that the page did not just
    // echo it.
    QCOMPARE(board.panel().console()->Label2[0]->text(), "1");
    QVERIFY(m_browser.script("return " + noToken + ";").toBool());
}

// The phone page's drive button starts a drive at the speed chosen beside it, shows it with the
// next departure, and ends it.
void RemoteBrowserTest::driveButtonOnThePhone()
{
    UserWait::setWaitHook([](int) {});
    RemoteBoard board;
    QString dia;
    // Ten rows, 20 minutes apart from 7:00 to 10:00: k = 4 gives number 5, hour 7 + 4 / 3 = 8 and
    // minute 4 % 3 * 20 = 20, so "5,s,8:20:00,8:20:00". Minutes are padded to two digits, hours
    // are not.
    for (int k = 0; k < 10; ++k)
        dia += QStringLiteral("%1,s,%2:%3:00,%2:%3:00\r\n")
                   .arg(k + 1)
                   .arg(7 + k / 3)
                   .arg(k % 3 * 20, 2, 10, QLatin1Char('0'));
    QFile file(QDir(board.dataFolder()).filePath("12dia.csv"));
    // The text is plain ASCII, one byte for each character, so the number of bytes written can be
    // compared with the string's length.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dia.toLatin1()) == dia.size());
    // Closing flushes the file, so the program finds all the rows when it reads it.
    file.close();
    board.startOnLoopback();
    frmCtl& console = *board.panel().console();
    // The form's own click handlers are called, before a page is open, so the page's first state
    // already has the route.
    for (int key : {10, 1, 2, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    // Two running browsers cannot share a profile, and the common one is still open on its own, so
    // this one gets a new directory. It is declared before the browser so that it is removed after
    // it.
    QTemporaryDir profile;
    WebDriver browser;
    QString error;
    QVERIFY2(browser.start(profile.path(), &error), qPrintable(error));
    browser.open(board.base() + "/?token=" + board.token());
    QVERIFY(browser.waitFor("state && !document.getElementById('drive').disabled"));
    QCOMPARE(browser.script("return document.getElementById('drive').textContent;").toString(), "運行");

    // Setting the value from a script fires no input or change event, so the speed gets through
    // only because the page reads the field when the drive is started.
    browser.script("document.getElementById('driveSpeed').value = '600'; return true;");
    browser.click("#drive");
    // The next departure is the first row of the timetable, shown with a two-digit hour although
    // the file has 7:00:00.
    QVERIFY(browser.waitFor("document.getElementById('driveNext').textContent === '運行中 600倍速  次発 07:00:00'"));
    QVERIFY(console.drive().isOn());
    QCOMPARE(console.drive().speed(), 600);
    QCOMPARE(browser.script("return document.getElementById('drive').textContent;").toString(), "運行停止");
    // The same button ends the drive, now that its caption has changed.
    browser.click("#drive");
    QTRY_VERIFY_WITH_TIMEOUT(!console.drive().isOn(), 15000);
    QVERIFY(browser.waitFor("document.getElementById('driveNext').textContent === ''"));
    // The route is still at its first stop, so starting and ending the drive did not step it.
    QCOMPARE(console.routeState().CurIndex, 0);
    browser.quit();
    UserWait::setWaitHook(nullptr);
}

// The class is declared in a source file, so its moc output has to be included below, after the
// class; without it the program does not link.
LUMI_TEST_MAIN_WITH_PICTURES(RemoteBrowserTest)
#include "tst_remote_browser.moc"

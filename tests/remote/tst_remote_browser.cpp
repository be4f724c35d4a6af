// The remote console's pages in Debian's headless Chromium, driven over WebDriver (chromedriver)
// on loopback: a route keyed on the operator page reaches the console, and the live board page
// follows. For the doc-images target it keeps pictures of both pages on a phone.
#include <QTest>

#include "RemoteBoard.h"

#include "app/Form1.h"
#include "app/RemoteLink.h"
#include "app/TimetableDrive.h"
#include "app/frmCtl.h"
#include "remote/RemoteControl.h"
#include "support/DocImages.h"
#include "text/UserWait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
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
    ~WebDriver() { quit(); }

    bool start(const QString& profileDir, QString* error)
    {
        m_driver.setProgram(QStringLiteral("chromedriver"));
        m_driver.setArguments({QStringLiteral("--port=0")});
        m_driver.setProcessChannelMode(QProcess::MergedChannels);
        m_driver.start();
        if (!m_driver.waitForStarted(10000)) {
            *error = "chromedriver did not start: " + m_driver.errorString();
            return false;
        }
        static const QRegularExpression started(QStringLiteral("started successfully on port (\\d+)"));
        QByteArray output;
        const bool up = QTest::qWaitFor(
            [&] {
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
        const QJsonObject options{
            {"binary", "/usr/bin/chromium"},
            {"args", QJsonArray{"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                "--no-first-run", "--user-data-dir=" + profileDir}},
            // A phone held upright: 390 x 844 CSS pixels at two device pixels each, with touch.
            {"mobileEmulation",
             QJsonObject{{"deviceMetrics", QJsonObject{{"width", 390}, {"height", 844}, {"pixelRatio", 2}, {"touch", true}}}}}};
        const QJsonObject answer = call("POST", "/session",
                                        {{"capabilities", QJsonObject{{"alwaysMatch", QJsonObject{
                                                                                         {"browserName", "chrome"},
                                                                                         {"goog:chromeOptions", options},
                                                                                     }}}}});
        m_session = answer.value("value").toObject().value("sessionId").toString();
        if (m_session.isEmpty()) {
            *error = "no browser session: " + QString::fromUtf8(QJsonDocument(answer).toJson());
            return false;
        }
        return true;
    }

    void quit()
    {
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

    void open(const QString& url) { session("POST", "/url", {{"url", url}}); }
    QString newWindow()
    {
        return session("POST", "/window/new", {{"type", "tab"}}).toObject().value("handle").toString();
    }
    QString currentWindow() { return session("GET", "/window", {}).toString(); }
    void switchTo(const QString& handle) { session("POST", "/window", {{"handle", handle}}); }
    QJsonValue script(const QString& body) { return session("POST", "/execute/sync", {{"script", body}, {"args", QJsonArray()}}); }
    void click(const QString& css)
    {
        const QJsonObject element =
            session("POST", "/element", {{"using", "css selector"}, {"value", css}}).toObject();
        const QString id = element.value("element-6066-11e4-a52e-4f735466cecf").toString();
        session("POST", "/element/" + id + "/click", QJsonObject());
    }
    QByteArray screenshot() { return QByteArray::fromBase64(session("GET", "/screenshot", {}).toString().toLatin1()); }

    // Waits until the script returns true in the page.
    bool waitFor(const QString& condition, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return script("return !!(" + condition + ");").toBool(); }, ms);
    }

private:
    QJsonValue session(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        return call(method, "/session/" + m_session + path, body).value("value");
    }

    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body)
    {
        QNetworkRequest request{QUrl(m_base + path)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QByteArray bytes = method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        QNetworkReply* reply = m_http.sendCustomRequest(request, method, bytes);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000))
            qWarning("WebDriver gave no answer to %s %s", method.constData(), qPrintable(path));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QProcess m_driver;
    QNetworkAccessManager m_http;
    QString m_base;
    QString m_session;
};

} // namespace

class RemoteBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void keyARouteOnThePhoneAndSeeTheBoard();
    void driveButtonOnThePhone();
};

void RemoteBrowserTest::keyARouteOnThePhoneAndSeeTheBoard()
{
    UserWait::setWaitHook([](int) {});
    RemoteBoard board;
    board.startOnLoopback();
    QTemporaryDir profile;
    WebDriver browser;
    QString error;
    QVERIFY2(browser.start(profile.path(), &error), qPrintable(error));

    const QString query = "?token=" + board.token();
    browser.open(board.base() + "/board" + query);
    const QString boardWindow = browser.currentWindow();
    QVERIFY(browser.waitFor("state && document.getElementById('status').textContent === 'ライブ'"));
    QCOMPARE(browser.script("return state.route;").toString(), "");

    browser.switchTo(browser.newWindow());
    browser.open(board.base() + "/" + query);
    QVERIFY(browser.waitFor("document.getElementById('status').textContent === '接続しました'"));
    // Stepping is off on the console before a route is set, so it is off on the phone too.
    QVERIFY(browser.waitFor("document.querySelector('[data-button=forward]').disabled"));
    QVERIFY(browser.waitFor("!document.querySelector('[data-button=digit1]').disabled"));

    const QList<QPair<QString, QString>> keys = {
        {"route", "-"}, {"digit1", "1-"}, {"digit2", "12-"}, {"section", "12-"}, {"digit3", "12-3"}};
    for (const auto& [name, entry] : keys) {
        browser.click("[data-button=" + name + "]");
        QVERIFY2(browser.waitFor("document.getElementById('entry').textContent === '" + entry + "'"),
                 qPrintable(name));
    }
    QCOMPARE(board.panel().console()->Label2[0]->text(), "12");
    browser.click("[data-button=reset]");
    QVERIFY(browser.waitFor("document.getElementById('stop').textContent.includes('日本橋')"));
    QCOMPARE(board.panel().console()->routeState().CurIndex, 2);
    QVERIFY(browser.waitFor("!document.querySelector('[data-button=forward]').disabled"));
    browser.click("[data-button=forward]");
    QTRY_COMPARE_WITH_TIMEOUT(board.panel().console()->routeState().CurIndex, 3, 15000);
    const QString name = board.panel().console()->currentStopName();
    QVERIFY(browser.waitFor("document.getElementById('stop').textContent.includes('" + name + "')"));
    QVERIFY(DocImages::keep(QImage::fromData(browser.screenshot(), "PNG"), "remote-console.png"));

    // The board page followed: route, stop, name and the fares of stop 4 drawn on its canvas.
    browser.switchTo(boardWindow);
    QVERIFY(browser.waitFor("state.stop === 4"));
    QCOMPARE(browser.script("return state.route;").toString(), "12");
    QCOMPARE(browser.script("return document.getElementById('name').textContent;").toString(), name);
    QVERIFY(browser.script("return document.getElementById('route').textContent;").toString().contains("系統 12"));
    const int lit = browser
                        .script("const c = document.getElementById('board');"
                                "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                                "let n = 0; for (let i = 0; i < d.length; i += 4)"
                                "  if (d[i] > 0xe0 && d[i + 1] > 0xb8 && d[i + 1] < 0xe8 && d[i + 2] < 0x90) ++n;"
                                "return n;")
                        .toInt();
    QVERIFY2(lit > 1000, qPrintable(QString::number(lit)));
    QVERIFY(DocImages::keep(QImage::fromData(browser.screenshot(), "PNG"), "remote-board.png"));
    browser.quit();
    UserWait::setWaitHook(nullptr);
}

// The phone page's drive button starts a drive at the speed chosen beside it, shows it with the
// next departure, and ends it.
void RemoteBrowserTest::driveButtonOnThePhone()
{
    UserWait::setWaitHook([](int) {});
    RemoteBoard board;
    QString dia;
    for (int k = 0; k < 10; ++k)
        dia += QStringLiteral("%1,s,%2:%3:00,%2:%3:00\r\n").arg(k + 1).arg(7 + k / 3).arg(k % 3 * 20, 2, 10, QLatin1Char('0'));
    QFile file(QDir(board.dataFolder()).filePath("12dia.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dia.toLatin1()) == dia.size());
    file.close();
    board.startOnLoopback();
    frmCtl& console = *board.panel().console();
    for (int key : {10, 1, 2, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    QTemporaryDir profile;
    WebDriver browser;
    QString error;
    QVERIFY2(browser.start(profile.path(), &error), qPrintable(error));
    browser.open(board.base() + "/?token=" + board.token());
    QVERIFY(browser.waitFor("state && !document.getElementById('drive').disabled"));
    QCOMPARE(browser.script("return document.getElementById('drive').textContent;").toString(), "運行");

    browser.script("document.getElementById('driveSpeed').value = '600'; return true;");
    browser.click("#drive");
    QVERIFY(browser.waitFor("document.getElementById('driveNext').textContent === '運行中 600倍速  次発 07:00:00'"));
    QVERIFY(console.drive().isOn());
    QCOMPARE(console.drive().speed(), 600);
    QCOMPARE(browser.script("return document.getElementById('drive').textContent;").toString(), "運行停止");
    browser.click("#drive");
    QTRY_VERIFY_WITH_TIMEOUT(!console.drive().isOn(), 15000);
    QVERIFY(browser.waitFor("document.getElementById('driveNext').textContent === ''"));
    QCOMPARE(console.routeState().CurIndex, 0);
    browser.quit();
    UserWait::setWaitHook(nullptr);
}

LUMI_TEST_MAIN_WITH_PICTURES(RemoteBrowserTest)
#include "tst_remote_browser.moc"

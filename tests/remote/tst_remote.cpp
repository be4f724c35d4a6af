// The remote console's rules without a server: button names, the token, the rate limit, the
// listening address and command line, how a press is judged, the state as JSON, the QR code.
#include <QTest>

#include "remote/QrCode.h"
#include "remote/RateLimiter.h"
#include "remote/RemoteAddress.h"
#include "remote/RemoteButtons.h"
#include "remote/RemoteHosts.h"
#include "remote/RemoteState.h"
#include "remote/RemoteToken.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QSet>
#include <QTemporaryDir>

// Each test sets up its own objects and the class has no members, so the tests can run singly or
// in any order. A slot ending in _data is no test itself: it fills a table, and the slot of the
// same name without the suffix runs once per row. The names and types in QFETCH must match those
// given to addColumn.
class RemoteRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonNames();
    void tokenIsNewAndWellFormed();
    void tokenMatches_data();
    void tokenMatches();
    void tokenFromRequest_data();
    void tokenFromRequest();
    void tokenKeptInAFile();
    void tokenFolderMissing_data();
    void tokenFolderMissing();
    void tokenFileThatIsNoToken();
    void rateLimitPerClientAndWindow();
    void address_data();
    void address();
    void hosts_data();
    void hosts();
    void thisMachineIsKnown();
    void commandLine_data();
    void commandLine();
    void judgePress_data();
    void judgePress();
    void stateAsJson();
    void qrCode();
};

void RemoteRulesTest::buttonNames()
{
    const QStringList& names = RemoteButtons::names();
    // The size check and the set check together show that there is one distinct name per button; a
    // duplicate would make the set smaller than the list.
    QCOMPARE(names.size(), int(RemoteButtons::Count));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (int b = 0; b < RemoteButtons::Count; ++b)
        QCOMPARE(RemoteButtons::fromName(RemoteButtons::name(RemoteButtons::Button(b))), RemoteButtons::Button(b));
    // The loop above would still pass if two names were swapped, so a few are pinned to their
    // buttons here. Clients send these names, and digit7 must stay at value 7.
    QCOMPARE(RemoteButtons::fromName("digit7"), RemoteButtons::Button(7));
    QCOMPARE(RemoteButtons::fromName("reset"), RemoteButtons::Reset);
    QCOMPARE(RemoteButtons::fromName("backlight-on2"), RemoteButtons::BacklightOn2);
    QCOMPARE(RemoteButtons::fromName("announce-stop"), RemoteButtons::AnnounceStop);
    // Near misses must give no button: the match takes no other case, no surrounding space, no
    // bare prefix and no digit past 9.
    for (const char* unknown : {"", "digit10", "Reset", " reset", "digit", "backlight"})
        QVERIFY2(!RemoteButtons::fromName(unknown), unknown);
}

void RemoteRulesTest::tokenIsNewAndWellFormed()
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString token = RemoteToken::generate();
        QVERIFY2(RemoteToken::isWellFormed(token), qPrintable(token));
        seen.insert(token);
    }
    // Two equal tokens would collapse into one entry and leave fewer than 50.
    QCOMPARE(seen.size(), 50);
}

void RemoteRulesTest::tokenMatches_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("matches");
    // The same 32 characters are written out again in tokenMatches(), so a change here must be
    // made there too, or the "same" row fails.
    const QString token = "0123456789abcdef0123456789abcdef";
    QTest::newRow("same") << token << true;
    QTest::newRow("empty") << "" << false;
    // One wrong character at either end must be enough to refuse, which a comparison that skips
    // the first or last position would miss.
    QTest::newRow("last character differs") << "0123456789abcdef0123456789abcdee" << false;
    QTest::newRow("first character differs") << "1123456789abcdef0123456789abcdef" << false;
    // 31 and 33 characters: a token of the wrong length is refused even where all the shared
    // characters agree.
    QTest::newRow("prefix") << token.left(31) << false;
    QTest::newRow("longer") << token + "0" << false;
    QTest::newRow("upper case") << token.toUpper() << false;
}

void RemoteRulesTest::tokenMatches()
{
    QFETCH(QString, given);
    QFETCH(bool, matches);
    QCOMPARE(RemoteToken::matches(given, "0123456789abcdef0123456789abcdef"), matches);
    // No token at all lets nothing in, not even an empty one.
    QVERIFY(!RemoteToken::matches(given, QString()));
}

void RemoteRulesTest::tokenFromRequest_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QString>("token");
    QTest::newRow("query") << "abc" << QByteArray() << "abc";
    QTest::newRow("bearer") << "" << QByteArray("Bearer abc") << "abc";
    // The scheme is compared without regard to case and the spaces around the value are dropped,
    // so "  bearer   abc " gives "abc".
    QTest::newRow("bearer any case, spaces") << "" << QByteArray("  bearer   abc ") << "abc";
    // When both places carry a token, the one in the query is used and the header is not looked at
    // for the result.
    QTest::newRow("query wins") << "q" << QByteArray("Bearer b") << "q";
    // Another scheme counts as no token, and its value is not handed on. The result is empty,
    // which RemoteToken::matches refuses, as the "empty" row of tokenMatches shows.
    QTest::newRow("basic is no bearer") << "" << QByteArray("Basic YWJj") << "";
    QTest::newRow("bearer without value") << "" << QByteArray("Bearer ") << "";
    QTest::newRow("none") << "" << QByteArray() << "";
}

void RemoteRulesTest::tokenFromRequest()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, authorization);
    QFETCH(QString, token);
    QCOMPARE(RemoteToken::fromRequest(query, authorization), token);
}

void RemoteRulesTest::tokenKeptInAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("token");
    QString error;
    // No file exists yet, so this call makes a token and stores it. An empty return means failure,
    // with the reason in error, which is why the next check prints it.
    const QString first = RemoteToken::keep(path, &error);
    QVERIFY2(RemoteToken::isWellFormed(first), qPrintable(error));
    // Masking leaves just the read and write bits of group and others; all four must be off,
    // because whoever reads this file holds the token.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // The next start finds the same token.
    QCOMPARE(RemoteToken::keep(path, &error), first);
}

void RemoteRulesTest::tokenFolderMissing_data()
{
    QTest::addColumn<QString>("file");   // in the test's folder
    QTest::addColumn<QString>("folder"); // the folder the message must name
    QTest::addColumn<QString>("says");
    QTest::newRow("folder missing") << "missing/token"
                                    << "missing"
                                    << "がありません";
    // The token's direct parent counts here, so for "a/b/token" the folder is "a/b" and not the
    // first missing level "a".
    QTest::newRow("two levels missing") << "a/b/token"
                                        << "a/b"
                                        << "がありません";
    QTest::newRow("folder is a file") << "plain/token"
                                      << "plain"
                                      << "はフォルダーではありません";
}

void RemoteRulesTest::tokenFolderMissing()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // This file is made for each row, though one row alone uses it as a folder, because the last
    // check expects exactly this one entry in the directory.
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString error;
    QVERIFY(RemoteToken::keep(dir.filePath(file), &error).isEmpty());
    // The message starts with the token file's full path and ": ", then tells what is wrong with
    // the folder. The fragments in the table are part of that wording and must change along with
    // it.
    QVERIFY2(error.startsWith(dir.filePath(file) + QStringLiteral(": ")) && error.contains(dir.filePath(folder)) &&
                 error.contains(says),
             qPrintable(error));
    // Nothing is made on a guess.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"plain"});
}

void RemoteRulesTest::tokenFileThatIsNoToken()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("token");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This is not a well-formed token, so keep() must give an error and not replace it: the file
    // may be something else the user named by mistake.
    file.write("secret\n");
    file.close();
    QString error;
    QVERIFY(RemoteToken::keep(path, &error).isEmpty());
    QVERIFY(error.contains(path));
    // The file is left as it was.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("secret\n"));

    // A FIFO or a link to /dev/zero in the token's place: refused at once, and left as it is.
    for (const QString& kind : {QStringLiteral("fifo"), QStringLiteral("link to /dev/zero")}) {
        const QString odd = dir.filePath(kind == QStringLiteral("fifo") ? "fifo-token" : "zero-token");
        QVERIFY(HostileFiles::make(kind, odd));
        // The type is taken before and after the call, which shows that keep() did not put a
        // regular file in its place.
        const mode_t type = HostileFiles::typeOf(odd);
        // Otherwise a message left from the round before could be taken for this one's.
        error.clear();
        QVERIFY(RemoteToken::keep(odd, &error).isEmpty());
        QVERIFY2(error.contains(odd) && error.contains(QStringLiteral("not a regular file")), qPrintable(error));
        QCOMPARE(HostileFiles::typeOf(odd), type);
    }
}

void RemoteRulesTest::rateLimitPerClientAndWindow()
{
    // Three requests are allowed per client in a window of 1000. The time is passed in as the
    // second argument, so the test needs no waiting.
    RateLimiter limiter(3);
    QVERIFY(limiter.allow("a", 0));
    QVERIFY(limiter.allow("a", 100));
    QVERIFY(limiter.allow("a", 200));
    QVERIFY(!limiter.allow("a", 300));
    // Another client has its own count.
    QVERIFY(limiter.allow("b", 300));
    // A refused request is not counted: once the first has left the window, one more goes.
    QVERIFY(!limiter.allow("a", 999));
    // The request from 0 is now exactly 1000 old and no longer counts, leaving 100 and 200, so
    // this one fits. Had the refusals at 300 and 999 been counted, it would not.
    QVERIFY(limiter.allow("a", 1000));
    // The window now holds 100, 200 and 1000, which is the full three again.
    QVERIFY(!limiter.allow("a", 1001));
    // Clients whose window is empty are forgotten.
    QVERIFY(limiter.allow("c", 5000));
    // By 5000 the last requests of "a" (1000) and "b" (300) are long out of the window, so "c"
    // alone remains. This keeps the table from growing with each client ever seen.
    QCOMPARE(limiter.clients(), 1);
}

void RemoteRulesTest::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    // A bare port must not open the console to the network: other interfaces are reached just when
    // an address is given.
    QTest::newRow("port only: loopback") << "8120" << true << "127.0.0.1" << 8120;
    QTest::newRow("every interface") << "0.0.0.0:80" << true << "0.0.0.0" << 80;
    QTest::newRow("a LAN address") << "192.168.1.20:8120" << true << "192.168.1.20" << 8120;
    QTest::newRow("IPv6 in brackets") << "[::1]:9000" << true << "::1" << 9000;
    QTest::newRow("free port") << "127.0.0.1:0" << true << "127.0.0.1" << 0;
    // Without brackets the text is ambiguous, since "::1:9000" is also a complete IPv6 address. In
    // the rows marked false the address and port columns are fillers that address() does not read.
    QTest::newRow("IPv6 without brackets") << "::1:9000" << false << "" << 0;
    // One past 65535, the highest port; a conversion that wrapped round would turn it into 0,
    // which means a free port.
    QTest::newRow("port too big") << "65536" << false << "" << 0;
    QTest::newRow("no port") << "127.0.0.1:" << false << "" << 0;
    QTest::newRow("negative port") << "-1" << false << "" << 0;
    // QString's own number conversion reads "+80" as 80, so the parser has to be stricter than
    // that.
    QTest::newRow("signed port") << "+80" << false << "" << 0;
    QTest::newRow("host name") << "localhost:80" << false << "" << 0;
    QTest::newRow("empty") << "" << false << "" << 0;
}

void RemoteRulesTest::address()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, address);
    QFETCH(int, port);
    const std::optional<RemoteAddress> parsed = RemoteAddress::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    // A refused text leaves the optional empty, and it must not be dereferenced below.
    if (!valid)
        return;
    // Comparing as QHostAddress makes the address count and not its spelling.
    QCOMPARE(parsed->address, QHostAddress(address));
    QCOMPARE(int(parsed->port), port);
}

void RemoteRulesTest::hosts_data()
{
    // A Host header's value, whether it names this machine, and whether a request with this
    // Origin under that Host is one of its own pages.
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<bool>("own");
    QTest::newRow("loopback with its port")
        << QByteArray("127.0.0.1:8120") << true << QByteArray("http://127.0.0.1:8120") << true;
    // This address is not in the list hosts() passes in, so loopback addresses are known by their
    // range and not by being listed.
    QTest::newRow("another loopback address")
        << QByteArray("127.0.0.2:8120") << true << QByteArray("http://127.0.0.2:8120") << true;
    QTest::newRow("IPv6 loopback") << QByteArray("[::1]:8120") << true << QByteArray("http://[::1]:8120") << true;
    QTest::newRow("localhost, any case") << QByteArray("LocalHost:8120") << true << QByteArray("http://localhost:8120")
                                         << true;
    // A final dot marks a fully qualified name. The list holds "busdepot" without it, so the dot
    // has to be dropped before comparing.
    QTest::newRow("the host name, final dot")
        << QByteArray("busdepot.:8120") << true << QByteArray("http://busdepot.:8120") << true;
    QTest::newRow("the host name on mDNS")
        << QByteArray("busdepot.local") << true << QByteArray("http://busdepot.local") << true;
    QTest::newRow("an interface's address")
        << QByteArray("192.168.1.20:8120") << true << QByteArray("http://192.168.1.20:8120") << true;
    // A tunnel may bring requests in under a port the server does not listen on. The port in Host
    // is therefore not judged, but Origin must carry the same one.
    QTest::newRow("through a tunnel's port")
        << QByteArray("localhost:9000") << true << QByteArray("http://localhost:9000") << true;
    // Host and Origin agree on the address and differ in the port, which makes it another origin
    // in a browser's terms; the next row does the same with the scheme.
    QTest::newRow("another port's page") << QByteArray("127.0.0.1:8120") << true << QByteArray("http://127.0.0.1:3000")
                                         << false;
    QTest::newRow("https origin") << QByteArray("127.0.0.1:8120") << true << QByteArray("https://127.0.0.1:8120")
                                  << false;
    // Browsers send the word "null" for pages without an origin of their own, such as sandboxed
    // frames.
    QTest::newRow("opaque origin") << QByteArray("127.0.0.1:8120") << true << QByteArray("null") << false;
    QTest::newRow("another site's origin")
        << QByteArray("127.0.0.1:8120") << true << QByteArray("http://evil.example") << false;
    // Origin and Host agree here, yet the answer is no: agreement counts only if the Host is one
    // of this machine's names.
    QTest::newRow("another site") << QByteArray("evil.example") << false << QByteArray("http://evil.example") << false;
    // The name begins with "busdepot", so names must be compared whole and not by their start.
    QTest::newRow("a name ending in ours") << QByteArray("busdepot.evil.example") << false << QByteArray() << false;
    QTest::newRow("another address") << QByteArray("192.168.1.21:8120") << false << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << false;
    QTest::newRow("not a host") << QByteArray("127.0.0.1/x") << false << QByteArray() << false;
    QTest::newRow("unclosed bracket") << QByteArray("[::1:8120") << false << QByteArray() << false;
}

void RemoteRulesTest::hosts()
{
    QFETCH(QByteArray, host);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, origin);
    QFETCH(bool, own);
    // Fixed names and one fixed address keep the table independent of the machine that runs the
    // test.
    const RemoteHosts hosts({QStringLiteral("localhost"), QStringLiteral("busdepot"), QStringLiteral("busdepot.local")},
                            {QHostAddress(QStringLiteral("192.168.1.20"))});
    QCOMPARE(hosts.accepts(host), accepted);
    // Rows without an Origin test accepts() alone; their last column is not used.
    if (!origin.isEmpty())
        QCOMPARE(hosts.isOwnOrigin(origin, host), own);
}

void RemoteRulesTest::thisMachineIsKnown()
{
    // The operator page's address names an interface's address; the machine's name is known.
    const RemoteHosts hosts = RemoteHosts::ofThisMachine(QHostAddress(QHostAddress::Any));
    QVERIFY(hosts.accepts("localhost:1"));
    QVERIFY(hosts.accepts(QHostInfo::localHostName().toUtf8()));
    // What this loop covers depends on the machine: each IPv4 address it has now must be accepted,
    // while IPv6 ones are passed over.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            QVERIFY2(hosts.accepts(address.toString().toLatin1() + ":8120"), qPrintable(address.toString()));
    }
    // The address to listen on is accepted for itself, even if no interface here has it.
    QVERIFY(RemoteHosts::ofThisMachine(QHostAddress(QStringLiteral("10.9.8.7"))).accepts("10.9.8.7:8120"));
    QVERIFY(!hosts.accepts("evil.example"));
}

void RemoteRulesTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("tokenFile");
    QTest::addColumn<bool>("error");
    QTest::newRow("nothing: off") << QStringList{"LB-120"} << false << "" << false;
    QTest::newRow("on") << QStringList{"LB-120", "--remote", "8120"} << true << "" << false;
    // The token file comes before --remote here, so the order of the two options must not matter.
    QTest::newRow("with a token file") << QStringList{"LB-120", "--remote-token", "/tmp/t", "--remote", "0.0.0.0:8120"}
                                       << true << "/tmp/t" << false;
    QTest::newRow("a token file alone stays off")
        << QStringList{"LB-120", "--remote-token", "t"} << false << "t" << false;
    // A broken --remote gives both an error and no listening address, so the console cannot come
    // up on a guess.
    QTest::newRow("missing value") << QStringList{"LB-120", "--remote"} << false << "" << true;
    QTest::newRow("bad address") << QStringList{"LB-120", "--remote", "phone"} << false << "" << true;
    // Qt's own options share the command line, so an unknown argument must not count as an error.
    QTest::newRow("other arguments left alone") << QStringList{"LB-120", "-style", "fusion"} << false << "" << false;
}

void RemoteRulesTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, on);
    QFETCH(QString, tokenFile);
    QFETCH(bool, error);
    const RemoteCommandLine line = RemoteCommandLine::parse(arguments);
    QCOMPARE(line.listen.has_value(), on);
    QCOMPARE(line.tokenFile, tokenFile);
    // Whether there is an error is compared, not its wording.
    QCOMPARE(!line.error.isEmpty(), error);
}

void RemoteRulesTest::judgePress_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // In the state below every button is enabled but "forward".
    QTest::newRow("enabled") << QByteArray(R"({"button":"digit1"})") << false << false << false << 200 << "";
    QTest::newRow("disabled") << QByteArray(R"({"button":"forward"})") << false << false << false << 409 << "disabled";
    QTest::newRow("unknown") << QByteArray(R"({"button":"jump"})") << false << false << false << 400
                             << "unknown-button";
    // The name is checked before the state: a name that can never work gets 400 even while busy,
    // and 409 is kept for presses that might succeed later.
    QTest::newRow("unknown beats busy") << QByteArray(R"({"button":"jump"})") << true << false << false << 400
                                        << "unknown-button";
    QTest::newRow("busy") << QByteArray(R"({"button":"digit1"})") << true << false << false << 409 << "busy";
    // A press still waiting gives the same "busy" as state.busy, so a client need not tell the two
    // apart.
    QTest::newRow("another press waiting")
        << QByteArray(R"({"button":"digit1"})") << false << false << true << 409 << "busy";
    QTest::newRow("message box") << QByteArray(R"({"button":"digit1"})") << false << true << false << 409 << "modal";
    QTest::newRow("not JSON") << QByteArray("digit1") << false << false << false << 400 << "bad-request";
    QTest::newRow("array") << QByteArray(R"(["digit1"])") << false << false << false << 400 << "bad-request";
    // A number is refused although there are digit buttons: 1 is not taken to mean "digit1".
    QTest::newRow("name not a text") << QByteArray(R"({"button":1})") << false << false << false << 400
                                     << "bad-request";
    QTest::newRow("empty") << QByteArray() << false << false << false << 400 << "bad-request";
}

void RemoteRulesTest::judgePress()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, busy);
    QFETCH(bool, modal);
    QFETCH(bool, waiting);
    QFETCH(int, status);
    QFETCH(QString, error);
    RemoteState state;
    state.enabled.fill(true);
    state.enabled[RemoteButtons::Forward] = false;
    state.busy = busy;
    state.modal = modal;
    // The leading :: is needed, since inside this class the plain name means the test slot itself.
    const PressVerdict verdict = ::judgePress(body, state, waiting);
    QCOMPARE(verdict.status, status);
    QCOMPARE(verdict.error, error);
    const QJsonObject answer = verdict.toJson();
    if (status == 200) {
        // One row alone expects 200, and it presses digit1. Another accepted button would need a
        // column of its own for this name.
        QCOMPARE(answer.value("pressed").toString(), "digit1");
    } else {
        QCOMPARE(answer.value("error").toString(), error);
        QVERIFY(!answer.value("message").toString().isEmpty());
    }
}

void RemoteRulesTest::stateAsJson()
{
    RemoteState state;
    state.route = "12";
    state.stop = 3;
    // The first and last of the 120 displays are filled, so an index that is off by one shows up
    // at either end.
    state.digits[0] = " 210";
    state.digits[119] = "8888";
    state.fares[0] = 210;
    state.labels[0] = "１";
    state.enabled[RemoteButtons::Reset] = true;
    // Going through the bytes and back checks what a client would receive, including that the
    // full-width label survives the encoding.
    const QJsonObject json = QJsonDocument::fromJson(state.toJsonBytes()).object();
    for (const char* key :
         {"route", "section", "stop", "stops", "name", "fares", "cleared", "lateNight", "backlight", "entry", "busy",
          "digits", "segments", "labels", "modal", "buttons", "colors", "labelsShown"})
        QVERIFY2(json.contains(key), key);
    QCOMPARE(json.value("route").toString(), "12");
    QCOMPARE(json.value("stop").toInt(), 3);
    QCOMPARE(json.value("fares").toArray().size(), 120);
    QCOMPARE(json.value("fares").toArray().at(0).toInt(), 210);
    // A fare that was not set is sent as 0 and keeps its place, so positions in the array stay
    // tied to the displays.
    QCOMPARE(json.value("fares").toArray().at(1).toInt(), 0);
    QCOMPARE(json.value("labels").toArray().at(0).toString(), "１");
    // Segments per digit position: a space lights none, "8" all seven, "2" five.
    const QJsonArray first = json.value("segments").toArray().at(0).toArray();
    QCOMPARE(first.size(), 4);
    QCOMPARE(first.at(0).toInt(), 0);
    // 0x5B is 64 + 16 + 8 + 2 + 1, five bits for five lit segments; 0x7F below has all seven bits
    // set.
    QCOMPARE(first.at(1).toInt(), 0x5B); // 2: top, upper right, middle, lower left, bottom
    QCOMPARE(json.value("segments").toArray().at(119).toArray().at(3).toInt(), 0x7F);
    const QJsonObject buttons = json.value("buttons").toObject();
    // Disabled buttons are listed too, with false. A missing key would also read as false, so this
    // count is what shows that they are there.
    QCOMPARE(buttons.size(), int(RemoteButtons::Count));
    QCOMPARE(buttons.value("reset").toBool(), true);
    QCOMPARE(buttons.value("forward").toBool(), false);
}

void RemoteRulesTest::qrCode()
{
    // The 3 is the width of one module in pixels, so the image's side must be a multiple of it.
    const QImage code = QrCode::image("http://192.168.1.20:8120/?token=0123456789abcdef0123456789abcdef", 3);
    QVERIFY(!code.isNull());
    QCOMPARE(code.width(), code.height());
    QCOMPARE(code.width() % 3, 0);
    // The quiet zone is white, the finder pattern's corner black.
    QCOMPARE(code.pixel(0, 0), qRgb(255, 255, 255));
    // The quiet zone is four modules wide, so the finder pattern starts at pixel 4 * 3 = 12 in
    // both directions.
    QCOMPARE(code.pixel(4 * 3, 4 * 3), qRgb(0, 0, 0));
}

// A QCoreApplication is enough, as QImage works without a GUI application, so these tests need no
// display. The moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(RemoteRulesTest)
#include "tst_remote.moc"

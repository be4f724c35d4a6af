/*
 * Builds the program's window with its remote link inside a temporary folder and gives tests a way
 * to talk to it over HTTP. The constructor installs process-wide hooks first, then makes the
 * modules, the panel and the link, each taking a reference to the one before; the destructor runs
 * the other way. Once setUp or startOnLoopback has succeeded, base() and token() cut the operator
 * URL apart for use in requests. HttpClient keeps the event loop running while it waits, so a
 * server in the same thread can answer.
 */
#include "RemoteBoard.h"

#include "app/Form1.h"
#include "app_remote/RemoteLink.h"
#include "data/DataIo.h"
#include "gui/Fonts.h"
#include "gui/MsgBox.h"
#include "remote/RemoteControl.h"
#include "settings/OptionPageData.h"
#include "settings/frmOption.h"
#include "sound/MediaCommand.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"
#include "support/QuietModules.h"
#include "support/SpeechScripted.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTextStream>

RemoteBoard::RemoteBoard()
{
    Fonts::installSubstitutions();
    const QString samples = qEnvironmentVariable("LUMI_SAMPLES");
    QFile::copy(QDir(samples).filePath("12.hy3"), m_dir.filePath("12.hy3"));
    QFile::copy(QDir(samples).filePath("12tp.csv"), m_dir.filePath("12tp.csv"));
    SpeechSettings::setFilePath(m_dir.filePath("speech.ini"));
    MediaCommand::install(&m_media);
    // The text is stored before boxAnswer runs, so a test that waits inside its answer already
    // finds it in boxes.
    MsgBox::setHook([this](const QString& text, int, const QString&) {
        boxes << text;
        return boxAnswer ? boxAnswer(text) : int(MsgBox::Ok);
    });
    DataIo::ClearData();
    mdlM_Tape::reset();
    mdlM_Tape::setEngineFactory([]() -> std::unique_ptr<SpeechEngine> { return std::make_unique<SpeechScripted>(); });

    m_modules = std::make_unique<QuietModules>();
    m_panel = std::make_unique<Form1>(*m_modules);
    m_panel->startUp();
    frmOption& options = m_modules->options(*m_panel);
    options.pageData().Text2[0]->setText(m_dir.path());
    options.pageData().Text2[1]->setText(m_dir.path());
    m_link = std::make_unique<RemoteLink>(*m_panel);
    // The token the window keeps goes to this board's own folder, never the user's.
    m_link->setKeptTokenFile(m_dir.filePath("kept/remote-token"));
}

RemoteBoard::~RemoteBoard()
{
    // The link goes before the panel it refers to, and the panel before the modules. Doing this by
    // hand, not leaving it to the members, keeps the hook and media layer in place while the three
    // are destroyed.
    m_link.reset();
    m_panel.reset();
    m_modules.reset();
    mdlM_Tape::reset();
    // The hook captures this board and the media layer is its member, so neither may stay
    // installed after it.
    MsgBox::setHook(nullptr);
    MediaCommand::install(nullptr);
}

frmOption& RemoteBoard::options() const
{
    return m_modules->options(*m_panel);
}

bool RemoteBoard::setUp(const QStringList& arguments, QString* error)
{
    QString out;
    QTextStream stream(&out);
    QString ignored;
    return m_link->setUp(RemoteCommandLine::parse(arguments), stream, error ? error : &ignored);
}

void RemoteBoard::startOnLoopback()
{
    QString error;
    // Port 0 lets the system pick a free one. On failure QVERIFY2 returns from this function
    // alone, and the calling test runs on.
    QVERIFY2(setUp({"LB-120", "--remote", "127.0.0.1:0"}, &error), qPrintable(error));
}

QString RemoteBoard::base() const
{
    const QString url = m_link->control().operatorUrl();
    return url.left(url.indexOf("/?token="));
}

QString RemoteBoard::token() const
{
    // The 6 is the length of "token="; everything after it is taken, so the token must come last
    // in the URL.
    const QString url = m_link->control().operatorUrl();
    return url.mid(url.indexOf("token=") + 6);
}

QJsonObject HttpAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

namespace {

HttpAnswer waitFor(QNetworkReply* reply)
{
    // After ten seconds without an answer the code only warns and goes on; the missing status
    // attribute then reads as 0.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        qWarning("no answer from %s", qPrintable(reply->url().toString()));
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.cacheControl = reply->rawHeader("Cache-Control");
    reply->deleteLater();
    return answer;
}

QNetworkRequest request(const QString& url, const QByteArray& authorization)
{
    QNetworkRequest r{QUrl(url)};
    if (!authorization.isEmpty())
        r.setRawHeader("Authorization", authorization);
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return r;
}

} // namespace

HttpAnswer HttpClient::get(const QString& url, const QByteArray& authorization)
{
    return waitFor(m_manager.get(request(url, authorization)));
}

HttpAnswer HttpClient::post(const QString& url, const QByteArray& body, const QByteArray& authorization)
{
    return waitFor(m_manager.post(request(url, authorization), body));
}

QList<int> listeningPorts()
{
    QSet<QByteArray> inodes;
    const QDir fds("/proc/self/fd");
    // Socket links point at no real path, so QDir::System is needed to have them listed.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // A target holding "socket:[48213]" yields the inode "48213".
        if (target.contains("socket:["))
            inodes.insert(target.section('[', 1).section(']', 0, 0).toLatin1());
    }
    QList<int> ports;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            // Joining repeated spaces keeps the column numbers fixed. A local address
            // "0100007F:1FB8" gives port 0x1FB8, which is 8120.
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // local address, state 0A (listening), inode
            if (fields.size() > 9 && fields[3] == "0A" && inodes.contains(fields[9]))
                ports << fields[1].split(':').last().toInt(nullptr, 16);
        }
    }
    return ports;
}

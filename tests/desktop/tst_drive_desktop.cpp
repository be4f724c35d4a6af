#include <QTest>

#include "formats/IniCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

// The real program, started as a child process the way a user starts it (`LB-120 --drive 600
// --remote ...`) on the desktop of the test session, drives a route that hy3tool made from a GTFS
// feed; the test reads /api/state at known times after the drive began.
class DriveDesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void driveAtSpeed600();
    void remoteAnswersWhileAStartUpBoxIsOpen();

private:
    QJsonObject state();
    int post(const QString& path, const QByteArray& body);
    // Copies the program into `folder` and starts it there with `arguments`; true once it has
    // written the operator page's address.
    bool startProgram(const QString& folder, const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_program;
    QNetworkAccessManager m_http;
    QString m_base;
    QByteArray m_bearer;
};

void DriveDesktopTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString session = qEnvironmentVariable("LUMI_DESKTOP_DIR");
    QFile display(session + QStringLiteral("/display"));
    QVERIFY2(display.open(QIODevice::ReadOnly), "the desktop session is not running");
    qputenv("DISPLAY", display.readAll().trimmed());
}

void DriveDesktopTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(5000))
            m_program.kill();
        m_program.waitForFinished(5000);
    }
}

QJsonObject DriveDesktopTest::state()
{
    QNetworkRequest request(QUrl(m_base + QStringLiteral("/api/state")));
    request.setRawHeader("Authorization", m_bearer);
    QNetworkReply* reply = m_http.get(request);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(5000);
    QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return object;
}

int DriveDesktopTest::post(const QString& path, const QByteArray& body)
{
    QNetworkRequest request(QUrl(m_base + path));
    request.setRawHeader("Authorization", m_bearer);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_http.post(request, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(5000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

bool DriveDesktopTest::startProgram(const QString& folder, const QStringList& arguments)
{
    const QFileInfo program(QStringLiteral(LUMI_PROGRAM));
    const QDir dir(folder);
    if (!QFile::copy(program.filePath(), dir.filePath(QStringLiteral("LB-120"))))
        return false;
    QFile::copy(program.dir().filePath(QStringLiteral("readings.csv")), dir.filePath(QStringLiteral("readings.csv")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(folder);
    m_program.start(dir.filePath(QStringLiteral("LB-120")), arguments);
    if (!m_program.waitForStarted(10000))
        return false;
    static const QRegularExpression url(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)/\\?token=([0-9a-f]+)"));
    QRegularExpressionMatch found;
    if (!QTest::qWaitFor([&] { return (found = url.match(QString::fromUtf8(m_program.peek(4096)))).hasMatch(); },
                         20000))
        return false;
    m_base = found.captured(1);
    m_bearer = "Bearer " + found.captured(2).toLatin1();
    return true;
}

void DriveDesktopTest::remoteAnswersWhileAStartUpBoxIsOpen()
{
    // A settings file whose panel pictures are a broken file: reading it at start-up opens an
    // error box, which waits at the PC for someone to click OK.
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("picture")));
    const QString broken = dir.filePath(QStringLiteral("picture/panel.jpg"));
    QFile picture(broken);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("\xFF\xD8 not really a JPEG");
    picture.close();
    IniData settings;
    settings.panel.Option3 = {0, -1, -1, 0, 0, -1, -1, 0}; // a picture per mode, the user's each time
    settings.panel.txtSelectPanel = {broken, broken, broken};
    QFile file(dir.filePath(QStringLiteral("picture/LB-120.in4")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(IniCodec::encode(settings));
    file.close();

    QVERIFY(startProgram(dir.filePath(QStringLiteral("picture")),
                         {QStringLiteral("--remote"), QStringLiteral("127.0.0.1:0")}));
    // The phone is answered while the box is open: the state says a box is open on the console,
    // and a press is refused for it until it is closed there.
    QTRY_VERIFY_WITH_TIMEOUT(state().value(QStringLiteral("modal")).toBool(), 15000);
    QCOMPARE(post(QStringLiteral("/api/press"), R"({"button":"digit1"})"), 409);
    QVERIFY(state().value(QStringLiteral("modal")).toBool());
}

void DriveDesktopTest::driveAtSpeed600()
{
    // The hand-made feed's route R1 with a stop every 20 minutes from 7:00: at SPEED 600 the board
    // stays 2 s at each stop.
    const QDir feedSource(QStringLiteral(LUMI_TEST_DATA "/gtfs"));
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("feed")) && dir.mkpath(QStringLiteral("run")));
    for (const QString& name : feedSource.entryList(QDir::Files))
        QVERIFY(QFile::copy(feedSource.filePath(name), dir.filePath(QStringLiteral("feed/") + name)));
    QFile times(dir.filePath(QStringLiteral("feed/stop_times.txt")));
    QVERIFY(times.open(QIODevice::WriteOnly | QIODevice::Truncate));
    times.write("trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                "T1,07:00:00,07:00:00,S1,1\nT1,07:20:00,07:20:00,S2,2\nT1,07:40:00,07:40:00,S3,3\n"
                "T1,08:00:00,08:00:00,S4,4\nT1,08:20:00,08:20:00,S5,5\n");
    times.close();
    QProcess tool;
    tool.start(QStringLiteral(LUMI_HY3TOOL),
               {QStringLiteral("gtfs"), dir.filePath(QStringLiteral("feed")), QStringLiteral("R1"), QStringLiteral("7"),
                dir.filePath(QStringLiteral("run"))});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("run/7dia.csv"))));

    // The program beside its own settings file, in the route's folder (both data folders empty).
    QVERIFY(
        startProgram(dir.filePath(QStringLiteral("run")), {QStringLiteral("--drive"), QStringLiteral("600"),
                                                           QStringLiteral("--remote"), QStringLiteral("127.0.0.1:0")}));

    for (const char* name : {"route", "digit7", "section", "digit1", "reset"})
        QCOMPARE(post(QStringLiteral("/api/press"), QByteArray(R"({"button":")") + name + "\"}"), 200);
    // The route set's lamp test takes 3 s; the drive starts when it is over.
    QElapsedTimer sinceStart;
    QTRY_VERIFY_WITH_TIMEOUT(state().value(QStringLiteral("drive")).toObject().value(QStringLiteral("on")).toBool(),
                             15000);
    sinceStart.start();

    struct Reading
    {
        int atMs;
        int stop;
        bool on;
        const char* next;
        int fareFromStop1;
    };
    // 3 s at the first stop, then 2 s per stop; each reading in the middle of its stop's time.
    const Reading readings[] = {
        {1500, 1, true, "07:00:00", 0},   {4000, 2, true, "07:20:00", 170}, {6000, 3, true, "07:40:00", 210},
        {8000, 4, true, "08:00:00", 260}, {11000, 5, false, "", 260},
    };
    for (const Reading& r : readings) {
        const qint64 wait = r.atMs - sinceStart.elapsed();
        if (wait > 0)
            QTest::qWait(int(wait));
        const QJsonObject s = state();
        const QJsonObject drive = s.value(QStringLiteral("drive")).toObject();
        const QString at = QStringLiteral("at %1 ms").arg(sinceStart.elapsed());
        QVERIFY2(s.value(QStringLiteral("stop")).toInt() == r.stop,
                 qPrintable(at + QStringLiteral(": stop %1").arg(s.value(QStringLiteral("stop")).toInt())));
        QVERIFY2(drive.value(QStringLiteral("on")).toBool() == r.on, qPrintable(at));
        QCOMPARE(drive.value(QStringLiteral("next")).toString(), QString::fromLatin1(r.next));
        if (r.on)
            QCOMPARE(drive.value(QStringLiteral("speed")).toInt(), 600);
        QCOMPARE(s.value(QStringLiteral("fares")).toArray().at(0).toInt(), r.fareFromStop1);
    }
    QCOMPARE(state().value(QStringLiteral("name")).toString(), QStringLiteral("ルミ台車庫"));
}

QTEST_GUILESS_MAIN(DriveDesktopTest)
#include "tst_drive_desktop.moc"

// The web console while nothing happens: the program itself (started as a child with "--remote" on
// a loopback port) with 10 WebSockets open on its "/ws", beside the same program with none, each
// left alone for the same time; the figure is the processor time the program used, read from
// /proc/PID/stat. Each iteration runs both in turn, so a load on the machine falls on both alike.
// It checks that every socket was taken (each got the state on connecting).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Sockets = 10;
constexpr int QuietMs = 20000;

// Processor time (user and system) of process `pid` so far, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

struct Quiet
{
    double cpuPercent = -1;
    int socketsTaken = 0;
};

// Starts the program, opens `sockets` WebSockets, lets everything settle, then leaves it alone.
Quiet runQuiet(int sockets)
{
    Quiet result;
    QProcess program;
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(LUMI_PROGRAM), {QStringLiteral("--remote"), QStringLiteral("127.0.0.1:0")});
    QString url;
    const QRegularExpression address(QStringLiteral("http://([0-9.]+:[0-9]+)/\\?token=([0-9a-f]+)"));
    QElapsedTimer started;
    started.start();
    while (url.isEmpty() && started.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(200);
        const QRegularExpressionMatch m = address.match(QString::fromUtf8(program.readAllStandardOutput()));
        if (m.hasMatch())
            url = QStringLiteral("ws://%1/ws?token=%2").arg(m.captured(1), m.captured(2));
    }
    if (url.isEmpty())
        return result;
    std::vector<std::unique_ptr<QWebSocket>> open;
    for (int i = 0; i < sockets; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&result] { ++result.socketsTaken; });
        socket->open(QUrl(url));
        open.push_back(std::move(socket));
    }
    // The windows shown and painted, the sockets answered.
    QTest::qWait(3000);
    const double before = cpuSeconds(program.processId());
    QElapsedTimer quiet;
    quiet.start();
    QTest::qWait(QuietMs);
    const double used = cpuSeconds(program.processId()) - before;
    result.cpuPercent = before < 0 ? -1 : 100.0 * used / (double(quiet.elapsed()) / 1000.0);
    open.clear();
    program.kill();
    program.waitForFinished(5000);
    return result;
}

void BM_RemoteIdle_TenSockets(benchmark::State& state)
{
    std::vector<double> none, ten;
    for (auto _ : state) {
        const Quiet a = runQuiet(0);
        const Quiet b = runQuiet(Sockets);
        if (a.cpuPercent < 0 || b.cpuPercent < 0) {
            state.SkipWithError("the program did not start its remote console");
            return;
        }
        if (b.socketsTaken < Sockets) {
            state.SkipWithError("not every WebSocket was taken");
            return;
        }
        none.push_back(a.cpuPercent);
        ten.push_back(b.cpuPercent);
        state.SetIterationTime(QuietMs / 1000.0);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["cpu_percent_no_socket"] = median(none);
    state.counters["cpu_percent_10_sockets"] = median(ten);
}
BENCHMARK(BM_RemoteIdle_TenSockets)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

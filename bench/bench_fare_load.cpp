// Loading a full route (301 stops) into the fare table, as the route set does on "リセット".
#include "data/DataIo.h"
#include "data/FareFile.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray fullRoute()
{
    QList<FareRec> stops;
    for (int r = 1; r <= DataIo::RowCount; ++r) {
        FareRec stop{QStringLiteral("市立総合病院前%1").arg(r), qint16(r), {}};
        for (int i = 1; i <= std::min(r, 120); ++i)
            stop.Fares[std::size_t(i - 1)] = qint16(180 + 10 * (r - i));
        stop.Fares[149] = 1;
        stops.append(stop);
    }
    return FareFile::encode(stops);
}

void BM_LoadFromMemory(benchmark::State& state)
{
    const QByteArray bytes = fullRoute();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        DataIo::LoadRecords(buffer, FareFile::readCount(buffer, QStringLiteral("bench.hy3")),
                            QStringLiteral("bench.hy3"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadFromFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile made(dir.filePath(QStringLiteral("301.hy3")));
    made.open(QIODevice::WriteOnly);
    made.write(fullRoute());
    made.close();
    for (auto _ : state) {
        QFile file(made.fileName());
        DataIo::OpenFareFile(file);
        DataIo::LoadRecords(file, FareFile::readCount(file, QStringLiteral("301.hy3")), QStringLiteral("301.hy3"));
    }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

// The read alone, without filling the table cell by cell.
void BM_ReadRecordsOnly(benchmark::State& state)
{
    const QByteArray bytes = fullRoute();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        auto records = FareFile::readRecords(buffer, FareFile::readCount(buffer, QStringLiteral("bench.hy3")),
                                             QStringLiteral("bench.hy3"));
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_ReadRecordsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

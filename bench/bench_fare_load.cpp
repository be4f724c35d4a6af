// Loading a route's fare file into the fare table, as the route set does on "リセット", beside a
// plain loader in the same program: one read of the whole file, one iconv handle, the records
// decoded from memory into a table of the same shape. Both are run for routes of 10, 100 and 301
// stops, so the growth per stop can be read off; each checks once that it filled the table.
#include "data/DataIo.h"
#include "data/FareFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <array>
#include <iconv.h>
#include <memory>

namespace {

QList<FareRec> route(int stops)
{
    QList<FareRec> list;
    for (int r = 1; r <= stops; ++r) {
        FareRec stop{QStringLiteral("市立総合病院前%1").arg(r), qint16(r), {}};
        for (int i = 1; i <= std::min(r, 120); ++i)
            stop.Fares[std::size_t(i - 1)] = qint16(180 + 10 * (r - i));
        stop.Fares[149] = 1;
        list.append(stop);
    }
    return list;
}

// The route as a file in a folder of its own, for as long as the benchmark runs.
struct RouteFile
{
    explicit RouteFile(int stops) : records(route(stops)), path(dir.filePath(QStringLiteral("route.hy3")))
    {
        QFile made(path);
        made.open(QIODevice::WriteOnly);
        made.write(FareFile::encode(records));
    }
    QTemporaryDir dir;
    QList<FareRec> records;
    QString path;
};

// The plain loader: no checks beyond the end of the bytes, no error texts.
using PlainTable = std::array<FareRec, DataIo::RowCount>;

bool plainLoad(const QString& path, PlainTable& table, iconv_t cd)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    if (end - p < 2)
        return false;
    const int count = std::min<int>(qFromLittleEndian<qint16>(p), DataIo::RowCount);
    p += 2;
    QByteArray utf8;
    for (int r = 0; r < count; ++r) {
        if (end - p < 2)
            return false;
        const quint16 nameBytes = qFromLittleEndian<quint16>(p);
        p += 2;
        if (end - p < nameBytes + 2 + 2 * BoardSize::FareCount)
            return false;
        utf8.resize(nameBytes * 3 / 2 + 4);
        char* in = const_cast<char*>(p);
        size_t inLeft = nameBytes;
        char* out = utf8.data();
        size_t outLeft = size_t(utf8.size());
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &in, &inLeft, &out, &outLeft);
        FareRec& rec = table[size_t(r)];
        rec.Chimei = QString::fromUtf8(utf8.constData(), out - utf8.constData());
        p += nameBytes;
        rec.SeiriNum = qFromLittleEndian<qint16>(p);
        p += 2;
        qFromLittleEndian<qint16>(p, BoardSize::FareCount, rec.Fares.data());
        p += 2 * BoardSize::FareCount;
    }
    for (int r = count; r < DataIo::RowCount; ++r)
        table[size_t(r)] = FareRec{};
    return true;
}

void BM_Plain_Load(benchmark::State& state)
{
    const RouteFile file(int(state.range(0)));
    auto table = std::make_unique<PlainTable>();
    iconv_t cd = iconv_open("UTF-8", "CP932");
    for (auto _ : state) {
        if (!plainLoad(file.path, *table, cd)) {
            state.SkipWithError("the plain loader failed");
            break;
        }
        benchmark::DoNotOptimize(table->data());
    }
    iconv_close(cd);
    for (qsizetype r = 0; r < file.records.size(); ++r)
        if ((*table)[size_t(r)] != file.records[r]) {
            state.SkipWithError("the plain loader's table differs from the file");
            break;
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Plain_Load)->Arg(10)->Arg(100)->Arg(301)->Unit(benchmark::kMicrosecond);

// The route set's load: open, count, records into the table, close.
void BM_DataIo_Load(benchmark::State& state)
{
    const RouteFile file(int(state.range(0)));
    for (auto _ : state) {
        QFile hy3(file.path);
        DataIo::OpenFareFile(hy3);
        DataIo::LoadRecords(hy3, FareFile::readCount(hy3, QStringLiteral("route.hy3")), QStringLiteral("route.hy3"));
    }
    for (int r = 1; r <= DataIo::RowCount; ++r) {
        const FareRec expected = r <= file.records.size() ? file.records[r - 1] : FareRec{};
        if (DataIo::FareData(r) != expected) {
            state.SkipWithError("the fare table differs from the file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataIo_Load)->Arg(10)->Arg(100)->Arg(301)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

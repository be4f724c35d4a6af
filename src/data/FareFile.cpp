#include "data/FareFile.h"

#include "data/LittleEndianReader.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace FareFile {

QString fileName(const QString& routeNumber)
{
    return routeNumber + QStringLiteral(".hy3");
}

namespace {

// What is left on a device, read in as few calls as it allows (at most `limit` bytes; -1 for
// no limit), with the device's error if a read failed before the end.
struct DeviceBytes
{
    QByteArray bytes;
    std::optional<QString> error;
};

DeviceBytes readRest(QIODevice& device, qint64 limit)
{
    DeviceBytes got;
    const qint64 chunk = std::max<qint64>(device.bytesAvailable(), 64 * 1024);
    while (limit < 0 || got.bytes.size() < limit) {
        const qint64 want = limit < 0 ? chunk : std::min(chunk, limit - got.bytes.size());
        const qsizetype at = got.bytes.size();
        got.bytes.resize(at + want);
        const qint64 n = device.read(got.bytes.data() + at, want);
        got.bytes.resize(at + std::max<qint64>(n, 0));
        if (n < 0)
            got.error = device.errorString();
        if (n <= 0)
            break;
    }
    return got;
}

} // namespace

qint16 readCount(QIODevice& device, const QString& fileLabel)
{
    const DeviceBytes got = readRest(device, 2);
    LittleEndianReader reader(got.bytes, fileLabel, got.error);
    return reader.readInt16OrEnd().value_or(0);
}

QList<FareRec> readRecords(QIODevice& device, int count, const QString& fileLabel)
{
    QList<FareRec> records;
    if (count <= 0)
        return records;
    // The count comes from the file; the board never holds more than a few hundred stops,
    // so reserve no more than that and let a damaged count fail at the end of the file.
    records.reserve(std::clamp(count, 0, 302));
    const qint64 start = device.pos();
    // No more than `count` records of the longest name can take: a huge file past its records
    // (or a sparse one of many gigabytes) is not read into memory.
    const DeviceBytes got = readRest(device, qint64(count) * (FixedRecordBytes + MaxNameBytes));
    LittleEndianReader reader(got.bytes, fileLabel, got.error);
    // One converter for every name of every load (fare files are read on the user-interface thread).
    static Cp932::Decoder decoder;
    for (int r = 1; r <= count; ++r) {
        reader.setRecord(r);
        const quint16 nameBytes = reader.readUInt16();
        const QByteArrayView name = reader.readBytes(nameBytes);
        FareRec& rec = records.emplace_back();
        rec.SeiriNum = reader.readInt16();
        reader.readInt16s(rec.Fares.data(), BoardSize::FareCount);
        rec.Chimei = decoder.toUnicode(name);
    }
    if (!device.isSequential())
        device.seek(start + reader.position());
    return records;
}

namespace {

void appendInt16(QByteArray& out, int value)
{
    uchar raw[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), raw);
    out.append(reinterpret_cast<const char*>(raw), 2);
}

} // namespace

QByteArray encode(const QList<FareRec>& records)
{
    if (records.size() > std::numeric_limits<qint16>::max())
        throw AppError{ErrorTable::Overflow,
                       QStringLiteral("停留所データが %1 件あります。1 つのファイルには 32767 件までしか入りません。")
                           .arg(records.size())};
    QByteArray out;
    appendInt16(out, static_cast<int>(records.size()));
    for (qsizetype r = 0; r < records.size(); ++r) {
        const FareRec& rec = records[r];
        const QByteArray name = Cp932::fromUnicode(rec.Chimei);
        if (name.size() > MaxNameBytes)
            throw AppError{ErrorTable::Overflow,
                           QStringLiteral("%1件目の停留所名が長すぎます（%2 バイト、65535 バイトまで）。")
                               .arg(r + 1)
                               .arg(name.size())};
        appendInt16(out, static_cast<int>(name.size()));
        out.append(name);
        appendInt16(out, rec.SeiriNum);
        for (qint16 fare : rec.Fares)
            appendInt16(out, fare);
    }
    return out;
}

} // namespace FareFile

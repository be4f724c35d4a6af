#include "data/FareFile.h"

#include "data/LittleEndianReader.h"
#include "text/Cp932.h"
#include "text/ErrorTable.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace FareFile {

QString fileName(const QString& routeNumber)
{
    return routeNumber + QStringLiteral(".hy3");
}

qint16 readCount(QIODevice& device, const QString& fileLabel)
{
    LittleEndianReader reader(device, fileLabel);
    return reader.readInt16OrEnd(QStringLiteral("停留所データの件数")).value_or(0);
}

QList<FareRec> readRecords(QIODevice& device, int count, const QString& fileLabel)
{
    LittleEndianReader reader(device, fileLabel);
    QList<FareRec> records;
    // The count comes from the file; the board never holds more than a few hundred stops,
    // so reserve no more than that and let a damaged count fail at the end of the file.
    records.reserve(std::clamp(count, 0, 302));
    for (int r = 1; r <= count; ++r) {
        const QString what = QStringLiteral("%1件目の停留所データ").arg(r);
        FareRec rec;
        const quint16 nameBytes = reader.readUInt16(what);
        rec.Chimei = Cp932::toUnicode(reader.readBytes(nameBytes, what));
        rec.SeiriNum = reader.readInt16(what);
        for (qint16& fare : rec.Fares)
            fare = reader.readInt16(what);
        records.append(std::move(rec));
    }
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

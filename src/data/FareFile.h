#pragma once

#include "data/FareRec.h"
#include "text/BoardSize.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// The fare data file of one route ("<route number>.hy3"), little-endian throughout:
//   int16 N, then N stop records of
//   uint16 L, L bytes of stop name in CP932, int16 ticket number, 150 x int16 fares.
// Bytes after record N are not read. Every failure throws an AppError.
namespace FareFile {

// Size of a stop record without its name bytes.
inline constexpr int FixedRecordBytes = 2 + 2 + 2 * BoardSize::FareCount;
// The largest name the length field can describe.
inline constexpr int MaxNameBytes = 0xFFFF;

// "12" gives "12.hy3".
QString fileName(const QString& routeNumber);

// Reads the record count at the start of the file. A file of no bytes at all holds no record
// and counts 0; a file of one byte is damaged (error 62). `fileLabel` names the file in messages.
qint16 readCount(QIODevice& device, const QString& fileLabel);

// Reads `count` stop records from the current position. A file that ends before the last of
// them is damaged (error 62); a device error is error 57. A count of 0 or less reads nothing.
// The whole rest of the device is read at once and decoded from memory; a device that can seek
// is left just after record `count`, as a record-by-record read would leave it.
QList<FareRec> readRecords(QIODevice& device, int count, const QString& fileLabel);

// The whole file for these records. More than 32767 records, or a name longer than 65535
// bytes in CP932, does not fit the format: error 6, and nothing is produced.
QByteArray encode(const QList<FareRec>& records);

} // namespace FareFile

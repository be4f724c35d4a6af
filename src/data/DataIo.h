#pragma once

#include "data/FareRec.h"
#include "text/BoardSize.h"

#include <QList>
#include <QString>
#include <QVariant>

class QFile;
class QIODevice;

// The fare table of the loaded route: rows 1 to 301, one per stop, for the life of the program.
// Only the user-interface thread touches it. Failures throw an AppError.
namespace DataIo {

inline constexpr int RowCount = 301;
// Column 1 is Chimei, column 2 SeiriNum, column c from 3 to 152 is Fare(c - 2).
inline constexpr int ColumnCount = 2 + BoardSize::FareCount;

// Row r of the table (1 to 301); any other row throws AppError 9.
const FareRec& FareData(int row);

// Empties every row: empty name, ticket number and fares 0.
void ClearData();

// Stores one value: column 1 as text, any other column as a 16-bit integer rounded half to
// even. A row outside 1 to 301 or a fare column outside 3 to 152 throws error 9, a number that
// does not fit 16 bits error 6, a value that is not a number error 13; nothing is stored then.
void SetData(int row, int column, const QVariant& value);

// Opens a fare data file for binary reading, never waiting on it. A missing file throws error 53,
// a missing folder error 76, a folder or anything else that is not a regular file (a FIFO, a
// device) in place of the file error 75, a file that may not be read error 70.
void OpenFareFile(QFile& file);

// Loads `count` records (the count already read from the file and checked by the caller):
// ReadRecords, then StoreRecords.
void LoadRecords(QIODevice& file, int count, const QString& fileLabel);

// Reads `count` records into a list (the rest of the file in one read, decoded from memory, at
// most what `count` records can take) and closes the file. A file that ends before record
// `count` throws error 62; the table is not touched. No record past the 302nd is read: the table
// holds 301, and StoreRecords fails at the 302nd.
QList<FareRec> ReadRecords(QIODevice& file, int count, const QString& fileLabel);

// Puts the records in place of the table's rows, the rows after them empty; more than 301 records
// fill rows 1 to 301 and then throw error 9.
void StoreRecords(const QList<FareRec>& records);

} // namespace DataIo

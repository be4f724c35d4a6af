#pragma once

#include "data/FareRec.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The CSV form of a fare data file: a header line naming the columns, then one line per stop:
// stop name, ticket number, fares 1 to 150. Fields may be quoted ("a ""b"", c"); fare columns
// left out at the end of a line, and empty number fields, count as 0.
namespace FareCsv {

enum class Encoding { Utf8, Cp932 };

// A refused CSV: the line (from 1) and column (from 1; 0 for the line as a whole) at fault.
struct Error
{
    int line = 0;
    int column = 0;
    QString message;
};

// The name of a column as the header line gives it: "停留所名", "整理券番号", "運賃1" ... "運賃150".
QString columnName(int column);

// The stops of a CSV text. Throws Error for anything that cannot go into a fare data file the
// board can use: among others, fewer than 2 stops or more than the 301 its fare table holds.
QList<FareRec> parse(const QByteArray& bytes, Encoding encoding);

// The CSV text of these stops, header first; every line has all 152 columns and ends in LF.
QByteArray format(const QList<FareRec>& records, Encoding encoding);

} // namespace FareCsv

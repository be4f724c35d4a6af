#include "data/DataIo.h"

#include <QDir>

#include "data/FareFile.h"
#include "files/FileKind.h"
#include "text/ErrorTable.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace DataIo {

namespace {

std::array<FareRec, RowCount>& table()
{
    // Built on the first call and kept until the program ends; every function here works on these
    // same rows.
    static std::array<FareRec, RowCount> rows;
    return rows;
}

[[noreturn]] void outOfRange()
{
    throw AppError{ErrorTable::SubscriptOutOfRange, {}};
}

qint16 fromWhole(qlonglong value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw AppError{ErrorTable::Overflow, {}};
    return static_cast<qint16>(value);
}

qint16 fromNumber(double value)
{
    // Half-way values go to the even neighbour, as the program's integer conversion does.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, throws too.
    // Rounding comes first: 32767.4 is stored as 32767, but 32767.5 rounds to 32768 and overflows.
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        throw AppError{ErrorTable::Overflow, {}};
    return static_cast<qint16>(rounded);
}

qint16 toInt16(const QVariant& value)
{
    switch (value.typeId()) {
    // A QVariant holding no value counts as 0, whereas an empty string fails the conversion below
    // and throws a type mismatch.
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
        // True is stored as -1, not 1.
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw AppError{ErrorTable::TypeMismatch, {}};
        return fromNumber(number);
    }
    case QMetaType::LongLong:
    case QMetaType::Long:
        return fromWhole(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt: {
        // Compared as unsigned, because a very large value read as signed would turn negative and
        // could miss the upper limit.
        const qulonglong whole = value.toULongLong();
        if (whole > static_cast<qulonglong>(std::numeric_limits<qint16>::max()))
            throw AppError{ErrorTable::Overflow, {}};
        return static_cast<qint16>(whole);
    }
    default:
        break;
    }
    // A plain int also comes this way; a double holds each 32-bit integer exactly, so nothing is
    // lost before the range test.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw AppError{ErrorTable::TypeMismatch, {}};
    return fromNumber(number);
}

} // namespace

const FareRec& FareData(int row)
{
    if (row < 1 || row > RowCount)
        outOfRange();
    // The reference points into the table itself, so a later SetData, ClearData or StoreRecords
    // changes what the holder sees.
    return table()[static_cast<std::size_t>(row - 1)];
}

void ClearData()
{
    table().fill(FareRec{});
}

void SetData(int row, int column, const QVariant& value)
{
    if (row < 1 || row > RowCount)
        outOfRange();
    FareRec& rec = table()[static_cast<std::size_t>(row - 1)];
    if (column == 1) {
        rec.Chimei = value.toString();
        return;
    }
    if (column == 2) {
        rec.SeiriNum = toInt16(value);
        return;
    }
    // Fares start at column 3: column 3 is Fares[0] and column 152 is Fares[149].
    const int fare = column - 2;
    if (fare < 1 || fare > BoardSize::FareCount)
        outOfRange();
    // The conversion runs before the assignment, so a value that throws leaves the old fare in
    // place.
    rec.Fares[static_cast<std::size_t>(fare - 1)] = toInt16(value);
}

void OpenFareFile(QFile& file)
{
    auto error = FileKind::openForReading(file);
    if (!error)
        return;
    // Something that is there but is no file to read: the message names it and says what it is.
    if (error->number == ErrorTable::PathFileAccessError) {
        const QString shown = QDir::toNativeSeparators(file.fileName());
        const QString what =
            FileKind::of(file.fileName()) == FileKind::Kind::Folder
                ? QStringLiteral("%1 はフォルダです。").arg(shown)
                : QStringLiteral("%1 は通常のファイルではありません（FIFO やデバイスは読みません）。").arg(shown);
        error->detail = ErrorTable::description(error->number) + QStringLiteral("\r\n") + what;
    }
    throw *error;
}

void LoadRecords(QIODevice& file, int count, const QString& fileLabel)
{
    StoreRecords(ReadRecords(file, count, fileLabel));
}

QList<FareRec> ReadRecords(QIODevice& file, int count, const QString& fileLabel)
{
    // The table ends at row 301, so the load fails at record 302 whatever follows it: reading no
    // further keeps a file that claims 32767 stops of 65535-byte names from filling the memory.
    QList<FareRec> records = FareFile::readRecords(file, std::min(count, RowCount + 1), fileLabel);
    // Reached only when the read succeeded; after a throw the file is still open and closing it is
    // left to the caller.
    file.close();
    return records;
}

void StoreRecords(const QList<FareRec>& records)
{
    // Each record goes into its row whole, as SetData would store its fields one by one; the rows
    // after the last record are emptied.
    std::array<FareRec, RowCount>& rows = table();
    const std::size_t kept = static_cast<std::size_t>(std::min<qsizetype>(records.size(), RowCount));
    std::copy_n(records.cbegin(), kept, rows.begin());
    std::fill(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end(), FareRec{});
    // Thrown after the copy, so the table already holds the first 301 records when the caller
    // catches this. ConsoleCore::routeSet relies on that order when it turns stepping off.
    if (records.size() > RowCount)
        outOfRange();
}

} // namespace DataIo

// Fuzz target: any bytes as a fare data file, loaded the way the route set loads one.
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "text/ErrorTable.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);

    DataIo::ClearData();
    DataIo::SetData(1, 1, QStringLiteral("前の系統"));
    qint16 count = 0;
    try {
        count = FareFile::readCount(file, QStringLiteral("fuzz.hy3"));
        if (count <= 0)
            return 0;
        DataIo::LoadRecords(file, count, QStringLiteral("fuzz.hy3"));
    } catch (const AppError& e) {
        // A damaged file leaves the table as it was; too many records fill 301 rows and stop.
        if (e.number == ErrorTable::InputPastEnd && DataIo::FareData(1).Chimei == QStringLiteral("前の系統"))
            return 0;
        if (e.number == ErrorTable::SubscriptOutOfRange && count > DataIo::RowCount)
            return 0;
        std::abort();
    }
    // A load that succeeded holds exactly `count` records; the rows after them are empty.
    if (count > DataIo::RowCount || file.isOpen())
        std::abort();
    if (count < DataIo::RowCount && !(DataIo::FareData(count + 1) == FareRec{}))
        std::abort();
    return 0;
}

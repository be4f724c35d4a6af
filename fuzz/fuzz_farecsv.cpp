// Fuzz target: any bytes as the CSV form of a fare data file. What make accepts must come back
// unchanged through dump and make again.
#include "data/FareFile.h"
#include "hy3tool/FareCsv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (FareCsv::Encoding encoding : {FareCsv::Encoding::Utf8, FareCsv::Encoding::Cp932}) {
        QList<FareRec> stops;
        try {
            stops = FareCsv::parse(bytes, encoding);
        } catch (const FareCsv::Error& e) {
            if (e.line < 1 || e.column < 0 || e.message.isEmpty())
                std::abort();
            continue;
        }
        const QByteArray csv = FareCsv::format(stops, encoding);
        if (FareCsv::parse(csv, encoding) != stops)
            std::abort();
        (void)FareFile::encode(stops);
    }
    return 0;
}

/*
 * Builds fare records whose values follow from row and column numbers, for tests to compare
 * against.
 */
#include "support/FareRoutes.h"

#include "text/BoardSize.h"

namespace FareRoutes {

QList<FareRec> made(int count, const QString& namePrefix, int fareStep)
{
    QList<FareRec> stops;
    for (int r = 1; r <= count; ++r) {
        FareRec rec;
        rec.Chimei = namePrefix + QString::number(r);
        rec.SeiriNum = qint16(r);
        // With fareStep 10, stop 3 gets 31 in its first column and 32 in its second.
        for (int i = 1; i <= BoardSize::FareCount; ++i)
            rec.Fares[size_t(i - 1)] = qint16(fareStep * r + i);
        stops.append(rec);
    }
    return stops;
}

} // namespace FareRoutes

/*
 * Turns a ticket number counted from 1 into a checked array read.
 */
#include "data/FareRec.h"

#include "text/ErrorTable.h"

qint16 FareRec::Fare(int i) const
{
    if (i < 1 || i > BoardSize::FareCount)
        throw AppError{ErrorTable::SubscriptOutOfRange, {}};
    return Fares[static_cast<std::size_t>(i - 1)];
}

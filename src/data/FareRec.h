#pragma once

#include "text/BoardSize.h"

#include <QString>
#include <QtGlobal>

#include <array>

// One stop of a route: its name, the ticket number taken there, and the fare due at this stop
// for every ticket number 1 to 150.
struct FareRec
{
    QString Chimei;
    qint16 SeiriNum = 0;
    // Fares[i - 1] is Fare(i).
    std::array<qint16, BoardSize::FareCount> Fares{};

    // The fare for ticket number i (1 to 150); any other i throws AppError 9.
    qint16 Fare(int i) const;

    bool operator==(const FareRec&) const = default;
};

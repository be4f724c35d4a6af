#pragma once

#include "console/ConsoleOptions.h"
#include "text/BoardSize.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

// What the stop display writes into the board for one stop of the fare table, apart from any
// window: the fares from the starting section on, then the information digits over them.
namespace FareDisplay {

// A value written into a fare cell: a 16-bit number, a 32-bit number (a late-night fare whose
// double does not fit 16 bits), or a text (the route number with its leading zeros).
using CellValue = std::variant<int16_t, int32_t, QString>;

struct CellWrite
{
    int cell = 0; // 1 to 120
    CellValue value;

    bool operator==(const CellWrite&) const = default;
};

// One row of the fare table as the display reads it. fares[i - 1] is Fare(i).
struct StopView
{
    QString Chimei;
    int16_t SeiriNum = 0;
    std::span<const int16_t, BoardSize::FareCount> fares;
};

// A fare as the board shows it: doubled at late night, except -1, which stands apart from
// the fares. A double outside 16 bits is kept as a 32-bit number.
CellValue shownFare(int16_t fare, bool lateNight);

// The writes of one display of row `row`, in the order they are made: Fare(i) into cell i for
// i from startSection to 120, then the chosen information digits in their order (position,
// ticket number, route, fare column), so a later write wins in its cell. Cells below the
// starting section are not written. An information digit naming a cell outside 1 to 120 or a
// column outside 1 to 150 is left out.
QList<CellWrite> writes(const StopView& stop, int row, int startSection, bool lateNight, const QString& routeText,
                        const ConsoleOptions& options);

} // namespace FareDisplay

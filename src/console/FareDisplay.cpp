/*
 * Turns one row of the fare table into an ordered list of cell writes and touches no window
 * itself. The fares go in first, each passed through shownFare, and the information digits are
 * appended after them. The caller has to apply the list from front to back, or a fare would cover
 * a digit meant to replace it.
 */
#include "console/FareDisplay.h"

#include <algorithm>
#include <limits>

namespace FareDisplay {

CellValue shownFare(int16_t fare, bool lateNight)
{
    if (!lateNight || fare == -1)
        return fare;
    // Doubled in 32 bits so the range test sees the true result: 15000 gives 30000 as a 16-bit
    // number, 20000 gives 40000 as a 32-bit one.
    const int32_t doubled = 2 * int32_t(fare);
    if (doubled < std::numeric_limits<int16_t>::min() || doubled > std::numeric_limits<int16_t>::max())
        return doubled;
    return static_cast<int16_t>(doubled);
}

QList<CellWrite> writes(const StopView& stop, int row, int startSection, bool lateNight, const QString& routeText,
                        const ConsoleOptions& options)
{
    QList<CellWrite> out;
    out.reserve(BoardSize::CellCount + 4); // every cell and the four optional ones
    // A start of 0, the value before any route set, would otherwise index fares[-1].
    for (int i = std::max(startSection, 1); i <= BoardSize::CellCount; ++i)
        out.append({i, shownFare(stop.fares[size_t(i - 1)], lateNight)});

    const auto isCell = [](int cell) { return cell >= 1 && cell <= BoardSize::CellCount; };
    if (options.showPosition && isCell(options.positionCell)) {
        const int position = options.positionFromZero ? row - 1 : row;
        out.append({options.positionCell, static_cast<int16_t>(position)});
    }
    if (options.showSeiriNum && isCell(options.seiriNumCell))
        out.append({options.seiriNumCell, stop.SeiriNum});
    if (options.showRoute && isCell(options.routeCell))
        out.append({options.routeCell, routeText});
    // This is the stored fare, not shownFare's result, so late night does not double it.
    if (options.showColumn && isCell(options.columnCell) && options.column >= 1 &&
        options.column <= BoardSize::FareCount)
        out.append({options.columnCell, stop.fares[size_t(options.column - 1)]});
    return out;
}

} // namespace FareDisplay

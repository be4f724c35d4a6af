/*
 * Pure integer and rounding arithmetic for window places, with no state and no window calls.
 */
#include "app/Placement.h"

#include <algorithm>
#include <cmath>

namespace Placement {

StartPositions startPositions(const QRect& area, const QSize& consoleOuter)
{
    // Uses left plus width because QRect::right() is one pixel less. A 400 x 300 console in a 1920
    // x 1080 area at (0, 0) goes to (1520, 780).
    return {area.topLeft(), QPoint(area.left() + area.width() - consoleOuter.width(),
                                   area.top() + area.height() - consoleOuter.height())};
}

int widenedLeft(int frameLeft, int wideWidth, const QRect& area)
{
    const int overhang = frameLeft + wideWidth - (area.left() + area.width());
    if (overhang <= 0)
        return frameLeft;
    // In an area from 0 to 1000, a frame at 300 widening to 900 moves to 100. Widening to 1200 it
    // stops at 0, and one already at -50 stays there.
    return std::max(frameLeft - overhang, std::min(frameLeft, area.left()));
}

int clientWidth(int outer, const QMargins& frame, bool frameKnown, int assumedBorder)
{
    // Borders wider than the layout's would cut its right edge: the frame grows instead.
    const int border = frameKnown ? std::min(frame.left() + frame.right(), assumedBorder) : assumedBorder;
    return outer - border;
}

int toScreenPixels(int windowCoordinate, qreal zoom)
{
    return int(std::lround(windowCoordinate * zoom));
}

int fromScreenPixels(int screenPixels, qreal zoom)
{
    return int(std::lround(screenPixels / zoom));
}

} // namespace Placement

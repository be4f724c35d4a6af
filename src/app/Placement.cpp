#include "app/Placement.h"

#include <cmath>

namespace Placement {

StartPositions startPositions(const QRect& screen, const QSize& consoleOuter)
{
    return {screen.topLeft(), QPoint(screen.left() + screen.width() - consoleOuter.width(),
                                     screen.top() + screen.height() - consoleOuter.height())};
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

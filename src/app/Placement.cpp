#include "app/Placement.h"

namespace Placement {

StartPositions startPositions(const QRect& screen, const QSize& consoleOuter)
{
    return {screen.topLeft(), QPoint(screen.left() + screen.width() - consoleOuter.width(),
                                     screen.top() + screen.height() - consoleOuter.height())};
}

} // namespace Placement

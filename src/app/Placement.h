#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the two windows start, before the settings file may move them: the panel at the screen's
// top-left corner, the console with its bottom-right corner on the screen's. The whole screen
// counts, the taskbar's area included, and the console's outer size (its frame included).
namespace Placement {

struct StartPositions
{
    QPoint panel;
    QPoint console; // the top-left corner of the console's frame
};

StartPositions startPositions(const QRect& screen, const QSize& consoleOuter);

} // namespace Placement

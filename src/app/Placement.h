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

// Window positions in the settings file are the screen's own pixels, whatever the zoom, so a
// window comes back to the same place on the screen after the zoom changed (at zoom 2 the
// windows' coordinates count two screen pixels each).
int toScreenPixels(int windowCoordinate, qreal zoom);
int fromScreenPixels(int screenPixels, qreal zoom);

} // namespace Placement

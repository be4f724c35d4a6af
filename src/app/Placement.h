#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the windows go, by their frames (a window's outer rectangle, title bar and borders
// included), in plain arithmetic the windows call.
namespace Placement {

struct StartPositions
{
    QPoint panel;
    QPoint console; // the top-left corner of the console's frame
};

// The first places, before the settings file may move them: the panel at the area's top-left
// corner, the console's frame with its bottom-right corner on the area's.
StartPositions startPositions(const QRect& area, const QSize& consoleOuter);

// The left edge of a frame at `frameLeft` that widens to `wideWidth`: moved left just enough
// for the wide frame to end on the area's right edge, never past its left edge, and not moved
// when it fits.
int widenedLeft(int frameLeft, int wideWidth, const QRect& area);

// The client width that gives the outer width `outer` in a frame with these margins; without a
// known frame, the border the layout was drawn for (`assumedBorder`, both sides together). A frame
// with wider borders than that keeps the layout's client width and is wider than `outer`.
int clientWidth(int outer, const QMargins& frame, bool frameKnown, int assumedBorder);

// Window positions in the settings file are the screen's own pixels, whatever the zoom, so a
// window comes back to the same place on the screen after the zoom changed (at zoom 2 the
// windows' coordinates count two screen pixels each).
int toScreenPixels(int windowCoordinate, qreal zoom);
int fromScreenPixels(int screenPixels, qreal zoom);

} // namespace Placement

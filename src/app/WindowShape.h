#pragma once

#include <QRegion>

#include <Qt>

// The shapes of windows without a frame of their own, and the drag by the surface.
namespace WindowShape {

// The rectangle `rect` with its corners rounded by an ellipse of ellipseW x ellipseH pixels, in
// whole pixels; a 2 x 2 ellipse takes off the one corner pixel at each corner.
QRegion roundRect(const QRect& rect, int ellipseW, int ellipseH);

// Whether a press starts moving a borderless window: only the left button, and only on the
// window's own surface (a press on one of its controls goes to that control).
bool startsDrag(Qt::MouseButton button, bool onOwnSurface);

} // namespace WindowShape

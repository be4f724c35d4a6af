#pragma once

#include <QPoint>

class QWidget;

// What the program asks of an X window manager beyond what Qt asks for it. Each call does
// nothing on another platform (Wayland, offscreen) or before the window has its native window.
namespace X11Frame {

// Whether the application runs on an X display (the xcb platform).
bool onX();

// Asks the window manager to put the window's frame with its top-left corner at `frameTopLeft`
// (_NET_MOVERESIZE_WINDOW, sent as a pager sends it): a request window managers carry out
// also where they overrule a program's own move of a window they have just placed.
void requestFrameAt(QWidget& window, const QPoint& frameTopLeft);

// Keeps the window off the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER): on a window not yet mapped the state the window manager reads when it
// maps it, on a mapped one a request to add it.
void skipTaskbar(QWidget& window);

} // namespace X11Frame

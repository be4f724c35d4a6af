#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

// What the X server and the window manager say about a window, asked with the X tools (xwininfo,
// xprop, xdotool) so that the tests see the desktop as the user does, not as Qt believes it is.
namespace XProbe {

// Runs an X tool on the test's display; its standard output, empty when it failed.
QString run(const QString& program, const QStringList& args);
// Runs xdotool (keys, the mouse, window commands); whether it succeeded.
bool xdotool(const QStringList& args);

// The client area on the screen (xwininfo), invalid when the window is unknown.
QRect client(WId window);
// The margins the window manager puts around the window (_NET_FRAME_EXTENTS); null before it
// has framed the window.
QMargins frameExtents(WId window);
// The frame: the client area and the margins around it; invalid until the window is framed.
QRect frame(WId window);
// The window is mapped and viewable (not minimised, not withdrawn).
bool viewable(WId window);
// A property's value as xprop prints it, without its name.
QString property(WId window, const QString& name);

} // namespace XProbe

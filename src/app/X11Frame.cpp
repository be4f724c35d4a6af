#include "app/X11Frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace X11Frame {

namespace {

xcb_connection_t* connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_NONE);
    std::free(reply);
    return root;
}

// A message to the window manager about `window`, sent to the root window as the Extended
// Window Manager Hints (EWMH) ask.
void sendToManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data)
{
    const xcb_window_t root = rootOf(c, window);
    if (root == XCB_NONE || type == XCB_NONE)
        return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The native window of a widget that has one, 0 otherwise.
xcb_window_t nativeWindow(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_WState_Created) ? xcb_window_t(widget.winId()) : 0;
}

} // namespace

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void requestFrameAt(QWidget& window, const QPoint& frameTopLeft)
{
    xcb_connection_t* c = onX() ? connection() : nullptr;
    const xcb_window_t id = nativeWindow(window);
    if (!c || !id)
        return;
    // The frame's top-left corner (north-west gravity), x and y only, from a pager.
    constexpr uint32_t NorthWest = 1;
    constexpr uint32_t XAndY = (1u << 8) | (1u << 9);
    constexpr uint32_t FromPager = 2u << 12;
    // The request counts in the screen's pixels, the window in its own (scaled) ones.
    const qreal ratio = window.devicePixelRatioF();
    sendToManager(c, id, atom(c, "_NET_MOVERESIZE_WINDOW"),
                  {NorthWest | XAndY | FromPager, uint32_t(int(frameTopLeft.x() * ratio)),
                   uint32_t(int(frameTopLeft.y() * ratio)), 0, 0});
}

void skipTaskbar(QWidget& window)
{
    xcb_connection_t* c = onX() ? connection() : nullptr;
    const xcb_window_t id = nativeWindow(window);
    if (!c || !id)
        return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skip = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    const QWindow* handle = window.windowHandle();
    if (handle && handle->isVisible() && window.isVisible()) {
        // Mapped: the window manager owns the state and takes changes as requests.
        constexpr uint32_t Add = 1;
        constexpr uint32_t FromPager = 2;
        sendToManager(c, id, state, {Add, skip[0], skip[1], FromPager, 0});
        return;
    }
    // Not mapped yet: the state it maps with, added to what the window already asks for (Qt adds
    // its own states to these when it maps the window).
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
    }
    std::free(reply);
    for (const xcb_atom_t a : skip)
        if (a != XCB_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

} // namespace X11Frame

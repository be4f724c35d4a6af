// A desktop's docks for the desktop tests: a bar along the top and one along the bottom of the
// screen, each reserving its strip with _NET_WM_STRUT_PARTIAL as a taskbar does, so that the
// window manager's work area shrinks by them. Runs until it is ended.
//   strut_dock TOP BOTTOM     heights in pixels (0 for none)
#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return value;
}

// A dock of `height` pixels along the top or the bottom edge of the screen.
void dock(xcb_connection_t* c, const xcb_screen_t* screen, int height, bool top)
{
    const int y = top ? 0 : screen->height_in_pixels - height;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t background = top ? 0x303030 : 0x505050;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, int16_t(y), screen->width_in_pixels,
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &background);
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    // left, right, top, bottom, then the start and end of each strip along its edge.
    std::array<uint32_t, 12> strut{};
    const uint32_t end = screen->width_in_pixels - 1u;
    if (top) {
        strut[2] = uint32_t(height);
        strut[8] = 0;
        strut[9] = end;
    } else {
        strut[3] = uint32_t(height);
        strut[10] = 0;
        strut[11] = end;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        uint32_t(strut.size()), strut.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        strut.data());
    const std::string name = top ? "top dock" : "bottom dock";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()),
                        name.data());
    xcb_map_window(c, window);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TOP BOTTOM\n", argv[0]);
        return 2;
    }
    const int top = std::atoi(argv[1]);
    const int bottom = std::atoi(argv[2]);
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    if (top > 0)
        dock(c, it.data, top, true);
    if (bottom > 0)
        dock(c, it.data, bottom, false);
    xcb_flush(c);
    std::puts("docked");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return 0;
}

#include "Platform/X11/X11FloatingWindow.hpp"

#include "Platform/X11/X11WindowMarks.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <xcb/xcb.h>

namespace quorvel {

struct X11FloatingWindow::Connection {
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;

    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_atom_t atom(const std::string& name) const
    {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, &error);
        std::free(error);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
        std::free(reply);
        return result;
    }

    // The root window of the connection's screen; none when the display has no such screen.
    xcb_window_t root() const
    {
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int index = 0; index < screenNumber && roots.rem; ++index)
            xcb_screen_next(&roots);
        return roots.rem ? roots.data->root : xcb_window_t { XCB_WINDOW_NONE };
    }
};

X11FloatingWindow::X11FloatingWindow(const std::optional<std::string>& display)
    : connection_(std::make_unique<Connection>())
{
    connection_->connection = xcb_connect(display ? display->c_str() : nullptr, &connection_->screenNumber);
    if (xcb_connection_has_error(connection_->connection))
        throw std::runtime_error("Cannot connect to the X display " + display.value_or("$DISPLAY"));
}

X11FloatingWindow::~X11FloatingWindow() = default;

bool X11FloatingWindow::isCompositing() const
{
    const xcb_atom_t selection = connection_->atom("_NET_WM_CM_S" + std::to_string(connection_->screenNumber));
    if (selection == XCB_ATOM_NONE)
        return false;
    const auto cookie = xcb_get_selection_owner(connection_->connection, selection);
    xcb_generic_error_t* error = nullptr;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(connection_->connection, cookie, &error);
    std::free(error);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

std::vector<Rect> X11FloatingWindow::keepClearAreas() const
{
    xcb_connection_t* connection = connection_->connection;
    const xcb_window_t root = connection_->root();
    if (root == XCB_WINDOW_NONE)
        return {};
    const auto cardinals = [&](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
        std::free(error);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    };
    const xcb_atom_t frameExtents = connection_->atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t keepClear = connection_->atom(X11WindowMarks::keepClearProperty);
    const xcb_atom_t state = connection_->atom("_NET_WM_STATE");
    const xcb_atom_t hidden = connection_->atom("_NET_WM_STATE_HIDDEN");
    std::vector<Rect> bars;
    for (const std::uint32_t window :
        cardinals(root, connection_->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
        const auto extents = cardinals(window, frameExtents, XCB_ATOM_CARDINAL);
        const auto marked = cardinals(window, keepClear, XCB_ATOM_CARDINAL);
        const bool hasBar = extents.size() == 4 && extents[2] > 0;
        const bool hasMarks = !marked.empty() && marked.size() % 4 == 0;
        if (!hasBar && !hasMarks)
            continue; // neither a frame above the window nor a marked area
        const auto states = cardinals(window, state, XCB_ATOM_ATOM);
        if (std::find(states.begin(), states.end(), hidden) != states.end())
            continue;
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error);
        std::free(error);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        error = nullptr;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
        std::free(error);
        error = nullptr;
        xcb_translate_coordinates_reply_t* position = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), &error);
        std::free(error);
        if (shown && geometry && position) {
            if (hasBar) {
                const double left = extents[0], right = extents[1], top = extents[2];
                bars.push_back({ position->dst_x - left, position->dst_y - top, geometry->width + left + right, top });
            }
            for (std::size_t at = 0; hasMarks && at < marked.size(); at += 4)
                bars.push_back({ double(position->dst_x) + double(static_cast<std::int32_t>(marked[at])),
                    double(position->dst_y) + double(static_cast<std::int32_t>(marked[at + 1])), double(marked[at + 2]),
                    double(marked[at + 3]) });
        }
        std::free(geometry);
        std::free(position);
    }
    return bars;
}

bool X11FloatingWindow::isPrimaryButtonDown() const
{
    const xcb_window_t root = connection_->root();
    if (root == XCB_WINDOW_NONE)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_query_pointer_reply_t* pointer
        = xcb_query_pointer_reply(connection_->connection, xcb_query_pointer(connection_->connection, root), &error);
    std::free(error);
    const bool down = pointer && (pointer->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(pointer);
    return down;
}

void X11FloatingWindow::markFloating(std::uint32_t window) const
{
    const xcb_atom_t state = connection_->atom("_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    for (const char* name : { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
             "_NET_WM_STATE_SKIP_PAGER" })
        states.push_back(connection_->atom(name));
    xcb_change_property(connection_->connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(states.size()), states.data());
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection_->connection, XCB_PROP_MODE_REPLACE, window, connection_->atom("_NET_WM_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection_->connection);
}

} // namespace quorvel

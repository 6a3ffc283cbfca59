#include "Platform/X11FloatingWindow.hpp"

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

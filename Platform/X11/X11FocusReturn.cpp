#include "Platform/X11/X11FocusReturn.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "Platform/X11/X11Display.hpp"
#include "Platform/X11/X11EventReader.hpp"

namespace quorvel {

// What follows the active window: the root window's property changes, read on a connection of
// its own.
struct X11FocusReturn::Watch {
    explicit Watch(const std::optional<std::string>& name)
        : display(name)
        , activeWindowAtom(display.atom("_NET_ACTIVE_WINDOW"))
    {
        // Selected before the first reading, so that no change falls between the two.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(display.connection(), display.root(), XCB_CW_EVENT_MASK, &mask);
        noteActiveWindow();
        reader.emplace(display.connection(), [this](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                && reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == activeWindowAtom)
                noteActiveWindow();
        });
    }

    // A window that went before it was asked about is no window to go back to.
    void noteActiveWindow()
    {
        const auto active = display.activeWindow();
        if (!active || *active == XCB_WINDOW_NONE || display.processID(*active) == getpid()
            || !display.isAppWindow(*active))
            return;
        if (const auto clients = display.stackedClients(); std::ranges::find(clients, *active) != clients.end())
            last = *active;
    }

    X11Display display;
    const xcb_atom_t activeWindowAtom;
    std::atomic<xcb_window_t> last = XCB_WINDOW_NONE;
    std::optional<X11EventReader> reader; // last: it ends first, before what it reads into
};

X11FocusReturn::X11FocusReturn(const std::optional<std::string>& display)
    : display_(std::make_unique<X11Display>(display))
    , watch_(std::make_unique<Watch>(display))
{
}

X11FocusReturn::~X11FocusReturn() = default;

std::optional<std::uint32_t> X11FocusReturn::returnWindow()
{
    const xcb_window_t last = watch_->last;
    if (last == XCB_WINDOW_NONE)
        return std::nullopt;
    return last;
}

bool X11FocusReturn::isOwnWindowActive()
{
    const auto active = display_->activeWindow();
    return active && display_->processID(*active) == getpid();
}

bool X11FocusReturn::activate(std::uint32_t window)
{
    const auto clients = display_->stackedClients();
    if (std::ranges::find(clients, window) == clients.end())
        return false;
    return display_->requestActivation(window, false);
}

} // namespace quorvel

#pragma once

// The X11 side of the desktop probe and the screenshot, over xcb. Include only from .cpp files:
// it pulls in the xcb headers.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/DesktopProbe.hpp"
#include "Platform/X11/ScreenMask.hpp"

namespace quorvel {

// An xcb reply, freed with it; the error (if any) is dropped. The error is taken by reference and
// read here, after the reply call that fills it: as a second argument by value it could be read
// before that call had run, and every error would be lost unfreed.
template <class T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> XcbReply<T> xcbReply(T* value, xcb_generic_error_t*& error)
{
    std::free(error);
    error = nullptr;
    return XcbReply<T>(value, &std::free);
}

// DPMS on and the monitor not at full power; none when the server did not answer.
std::optional<bool> dpmsAsleep(xcb_connection_t* connection);

// One connection to an X display with the atoms the desktop questions use. Every question
// answers none or empty when the server does not answer. The connection is thread-safe (xcb);
// the cached atoms are set once at connection.
class X11Display {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    explicit X11Display(const std::optional<std::string>& display);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t& screen() const { return *screen_; }
    // Whether the connection broke (the server went away).
    bool hasFailed() const;

    std::optional<xcb_window_t> activeWindow() const;
    // The process that shows the window (_NET_WM_PID, else the X resource extension's answer).
    std::optional<std::int32_t> processID(xcb_window_t window) const;
    // Whether the window is one of a regular app, as a task bar shows them: a normal or dialog
    // window (or one of no type) that does not skip the task bar.
    bool isAppWindow(xcb_window_t window) const;
    // _NET_CLIENT_LIST_STACKING, bottom first (else _NET_CLIENT_LIST).
    std::vector<xcb_window_t> stackedClients() const;

    // The children of the root window in stacking order, bottom first, with what changes when a
    // window maps, goes, moves, resizes or is raised: a client's frame, a window that bypasses the
    // window manager.
    struct RootChild {
        xcb_window_t id = 0;
        bool isViewable = false;
        bool bypassesManager = false; // override-redirect
        bool isInputOutput = false;
        std::uint8_t depth = 0;
        std::int16_t x = 0, y = 0;
        std::uint16_t width = 0, height = 0, border = 0;

        // Where it shows on the root, its X border included.
        Rect outerFrame() const
        {
            return { double(x), double(y), double(width) + 2.0 * border, double(height) + 2.0 * border };
        }
        bool operator==(const RootChild&) const = default;
    };
    using RootStacking = std::vector<RootChild>;
    // None when the server does not answer, or when a window came or went while it answered.
    std::optional<RootStacking> rootStacking() const;
    // Whether the root's children are still as `stacking` tells, in one round trip.
    bool isStacking(const RootStacking& stacking) const;

    // A window at the top level: a client of the window manager, or a mapped window that shows
    // pixels and bypasses the window manager (override-redirect: menus, pop-ups, tooltips).
    struct TopLevel {
        xcb_window_t id = 0;
        bool isManaged = false;
        std::optional<RootChild> frame; // the root's child that holds it; none for a client it holds hidden
    };
    // Every client of the window manager (those it holds hidden first) and every such window that
    // bypasses it, in the stacking order of `stacking`, bottom first; a client stands where its
    // frame stands.
    std::vector<TopLevel> stackedTopLevels(const RootStacking& stacking) const;
    // The X client that made the window: the base of its resource ids, which the server names the
    // client by (as the X resource extension reports clients).
    std::uint32_t client(xcb_window_t window) const;
    // Asks the window manager to make the client window active (_NET_ACTIVE_WINDOW, as a pager
    // asks), mapping it first when `restore` (a minimised window comes back). Whether the
    // requests went out.
    bool requestActivation(xcb_window_t window, bool restore) const;

    // What the window manager and the window tell about a client window, with what a screenshot's
    // mask weighs.
    struct Description {
        DesktopWindow window;
        std::uint8_t depth = 0; // 32: a visual with alpha
        std::optional<std::vector<Rect>> shape; // the bounding region of a shaped window, in root pixels
        FrameMargin shadowMargin; // _GTK_FRAME_EXTENTS
        std::optional<xcb_window_t> transientFor; // WM_TRANSIENT_FOR
        std::optional<xcb_window_t> leader; // WM_CLIENT_LEADER
    };
    // Every question about all the windows is sent before the first answer is read: two round
    // trips for any number of windows. None for a window that is gone.
    std::vector<std::optional<Description>> describeAll(const std::vector<xcb_window_t>& windows, const DesktopApps& apps) const;
    std::optional<DesktopWindow> describe(xcb_window_t window, const DesktopApps& apps) const;
    // Whether each window carries an opacity below full (_NET_WM_WINDOW_OPACITY, which window
    // managers' settings and tools such as transset set on a client or on its frame): a compositor
    // blends all of it over what lies below. One round trip for any number of windows.
    std::vector<bool> translucent(const std::vector<xcb_window_t>& windows) const;

    std::vector<DisplayMonitor> monitors() const;
    // The pointer in root coordinates.
    std::optional<std::pair<int, int>> pointer() const;
    std::optional<std::int64_t> millisecondsSinceInput() const;
    // The key code that produces the keysym in the current keyboard mapping, the first column's
    // first; none when no key does.
    std::optional<xcb_keycode_t> keycode(std::uint32_t keysym) const;
    // DPMS on and the monitor not at full power; none without the extension.
    std::optional<bool> isDpmsAsleep() const;
    // The atom of a name, interned when the server has none yet; XCB_ATOM_NONE without an answer.
    xcb_atom_t atom(std::string_view name) const;

private:
    enum Atom : int {
        netActiveWindow,
        netClientListStacking,
        netClientList,
        netWmPid,
        netWmName,
        utf8String,
        netFrameExtents,
        netWmWindowType,
        netWmWindowTypeNormal,
        netWmWindowTypeDialog,
        netWmState,
        netWmStateAbove,
        netWmStateSkipTaskbar,
        netWmStateHidden,
        gtkApplicationId,
        gtkFrameExtents,
        wmClientLeader,
        netWmWindowOpacity,
        atomCount
    };

    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property) const;
    std::optional<RootStacking> rootChildren(xcb_query_tree_cookie_t tree, const std::vector<xcb_window_t>& known) const;

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t atoms_[atomCount] = {};
};

// A display that is connected on first use and again after the server went away. Not
// thread-safe: its owner serializes the calls.
class X11DisplayLink {
public:
    explicit X11DisplayLink(std::optional<std::string> display)
        : name_(std::move(display))
    {
    }

    // The connected display; none when it cannot be opened (see error()).
    X11Display* get();
    const std::string& error() const { return error_; }

private:
    std::optional<std::string> name_;
    std::unique_ptr<X11Display> display_;
    std::string error_;
};

} // namespace quorvel

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "Platform/X11/X11Display.hpp"
#include "Platform/X11/X11FocusReturn.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// A window of the test's own connection with the process and EWMH type and state it claims,
// mapped; it goes with the object.
class ClaimingWindow {
public:
    ClaimingWindow(const std::string& display, std::uint32_t pid, const std::string& type, const std::string& state)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        id_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, screen->root, 200, 400, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(
            connection_, XCB_PROP_MODE_REPLACE, id_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        for (const auto& [property, value] : { std::pair { "_NET_WM_WINDOW_TYPE", type }, { "_NET_WM_STATE", state } })
            if (!value.empty()) {
                const xcb_atom_t named = atom(value);
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id_, atom(property), XCB_ATOM_ATOM, 32, 1, &named);
            }
        xcb_map_window(connection_, id_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~ClaimingWindow() { xcb_disconnect(connection_); }
    ClaimingWindow(const ClaimingWindow&) = delete;
    ClaimingWindow& operator=(const ClaimingWindow&) = delete;

    std::uint32_t id() const { return id_; }

private:
    xcb_atom_t atom(const std::string& name) const
    {
        auto* reply = xcb_intern_atom_reply(connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
        std::free(reply);
        return result;
    }

    xcb_connection_t* connection_;
    xcb_window_t id_ = 0;
};

// Two xterms on a desktop of the test's own with a window manager. The window to go back to is the
// regular app's window that was active last, whatever was in front before.
TEST(X11FocusReturnTest, KeepsTheAppUsedLastAndHandsTheKeyboardBackWhileItsWindowExists)
{
    const test::XvfbDesktop desktop;
    const auto first = desktop.openXterm("FirstTerm", "First", 0, 0);
    auto second = desktop.openXterm("SecondTerm", "Second", 600, 0);
    X11FocusReturn focus(desktop.display());
    const X11Display display(desktop.display());

    // The window active when the watch begins, then each activation of another app.
    EXPECT_EQ(focus.returnWindow(), second.id);
    EXPECT_FALSE(focus.isOwnWindowActive());
    desktop.activate(first.id);
    EXPECT_TRUE(test::waitUntil([&] { return focus.returnWindow() == first.id; }));

    // Windows that are no other regular app's never become it.
    struct Case {
        const char* what;
        std::uint32_t pid;
        std::string type, state;
    };
    const std::vector<Case> cases {
        { "this program's own window", static_cast<std::uint32_t>(getpid()), "", "" },
        { "another program's tool window", 1, "_NET_WM_WINDOW_TYPE_UTILITY", "" },
        { "a window the task bar does not show", 1, "", "_NET_WM_STATE_SKIP_TASKBAR" },
    };
    for (const Case& window : cases) {
        // The first xterm in front again: the window manager may have handed the keyboard to
        // another when the previous case's window went.
        desktop.activate(first.id);
        ASSERT_TRUE(test::waitUntil([&] { return focus.returnWindow() == first.id; })) << window.what;
        const ClaimingWindow claiming(desktop.display(), window.pid, window.type, window.state);
        desktop.activate(claiming.id());
        if (window.pid == static_cast<std::uint32_t>(getpid())) {
            EXPECT_TRUE(focus.isOwnWindowActive());
        }
        EXPECT_FALSE(test::waitUntil([&] { return focus.returnWindow() != first.id; }, 1s)) << window.what;
    }

    ASSERT_TRUE(focus.activate(second.id));
    EXPECT_TRUE(test::waitUntil([&] { return display.activeWindow() == second.id; }));
    EXPECT_TRUE(test::waitUntil([&] { return focus.returnWindow() == second.id; }));

    second.process.reset(); // the xterm ends and its window goes
    EXPECT_TRUE(test::waitUntil([&] {
        const auto clients = display.stackedClients();
        return std::find(clients.begin(), clients.end(), second.id) == clients.end();
    }));
    EXPECT_FALSE(focus.activate(second.id));
}

} // namespace
} // namespace quorvel

// The X display's questions about windows, on an Xvfb display of the test's own.
#include "Platform/X11/X11Display.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace quorvel {
namespace {

// A window that is gone by the time it is described, as a closed one is in a stacking list read
// before it went, describes as none; the server's errors about it are freed with the answer (the
// sanitizer's leak check at exit tells when they are not).
TEST(X11DisplayTest, AWindowThatIsGoneDescribesAsNone)
{
    const test::XvfbDesktop desktop({ .windowManager = false });
    const X11Display display(desktop.display());
    xcb_connection_t* other = xcb_connect(desktop.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, 0, nullptr);
    xcb_destroy_window(other, window);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // the server has done both
    xcb_disconnect(other);

    const DesktopApps apps(std::vector<std::filesystem::path> {});
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(display.describe(window, apps), std::nullopt);
}

} // namespace
} // namespace quorvel

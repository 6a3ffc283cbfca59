// What a floating window reads of the X server, on an Xvfb display of the test's own.
#include "Platform/X11/X11FloatingWindow.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The pointer's primary button reads as held from the press to the release, whichever client
// sent them, and the other buttons do not count.
TEST(X11FloatingWindowTest, ThePrimaryButtonReadsAsHeldFromItsPressToItsRelease)
{
    const test::XvfbDesktop desktop({ .windowManager = false });
    const X11FloatingWindow floating(desktop.display());
    EXPECT_FALSE(floating.isPrimaryButtonDown());
    desktop.xdotool({ "mousemove", "--sync", "400", "300", "mousedown", "1" });
    EXPECT_TRUE(floating.isPrimaryButtonDown());
    desktop.xdotool({ "mouseup", "1", "mousedown", "3" });
    EXPECT_FALSE(floating.isPrimaryButtonDown());
    desktop.xdotool({ "mouseup", "3" });
}

} // namespace
} // namespace quorvel

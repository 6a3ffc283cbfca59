#include <algorithm>

#include <gtest/gtest.h>

#include "Platform/X11/X11Display.hpp"
#include "Platform/X11/X11FocusReturn.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

// Two xterms on a desktop of the test's own with a window manager.
TEST(X11FocusReturnTest, HandsTheKeyboardBackToAWindowThatStillExists)
{
    const test::XvfbDesktop desktop;
    const auto first = desktop.openXterm("FirstTerm", "First", 0, 0);
    auto second = desktop.openXterm("SecondTerm", "Second", 600, 0);
    X11FocusReturn focus(desktop.display());
    const X11Display display(desktop.display());

    EXPECT_EQ(focus.foreignActiveWindow(), second.id);
    EXPECT_FALSE(focus.isOwnWindowActive());

    ASSERT_TRUE(focus.activate(first.id));
    EXPECT_TRUE(test::waitUntil([&] { return display.activeWindow() == first.id; }));

    second.process.reset(); // the xterm ends and its window goes
    EXPECT_TRUE(test::waitUntil([&] {
        const auto clients = display.stackedClients();
        return std::find(clients.begin(), clients.end(), second.id) == clients.end();
    }));
    EXPECT_FALSE(focus.activate(second.id));
}

} // namespace
} // namespace quorvel

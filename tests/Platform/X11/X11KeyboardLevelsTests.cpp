#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "Platform/X11/X11KeyboardLevels.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

// The unshifted symbols of an X display of the test's own, with the server's default US layout
// (evdev key codes).
TEST(X11KeyboardLevelsTest, KeysGiveTheirFirstLevel)
{
    const test::XvfbDesktop desktop { { .windowManager = false } };
    X11KeyboardLevels levels(desktop.display());
    struct Case {
        std::uint32_t keycode;
        std::optional<std::uint32_t> keysym;
    };
    const Case cases[] = {
        { 10, '1' }, // "!" with Shift
        { 38, 'a' },
        { 22, 0xff08 }, // BackSpace
        { 9, 0xff1b }, // Escape
        { 0, std::nullopt }, // below the server's key codes
    };
    for (const auto& c : cases)
        EXPECT_EQ(levels.unshiftedKeysym(c.keycode), c.keysym) << c.keycode;
    EXPECT_THROW(X11KeyboardLevels(std::optional<std::string>(":4242")), std::runtime_error);
}

} // namespace
} // namespace quorvel

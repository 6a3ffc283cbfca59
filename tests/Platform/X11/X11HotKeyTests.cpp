#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Platform/X11/X11Display.hpp"
#include "Platform/X11/X11HotKey.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

constexpr HotKeyCombination controlAltF { .keysym = 'f', .control = true, .alt = true };
constexpr HotKeyCombination controlAltG { .keysym = 'g', .control = true, .alt = true };

// Hot keys on an X display of the test's own, fed by xdotool; presses are counted on an
// executor the test runs.
class X11HotKeyTest : public testing::Test {
protected:
    std::unique_ptr<X11HotKey> make(std::atomic<int>& presses)
    {
        return std::make_unique<X11HotKey>(desktop.display(), context.get_executor(), [&presses] { ++presses; });
    }
    // Runs the executor until the count is reached; false when it is not within ten seconds.
    bool waitFor(const std::atomic<int>& presses, int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (presses < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            context.restart();
            context.run_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    test::XvfbDesktop desktop { { .windowManager = false } };
    boost::asio::io_context context;
};

TEST_F(X11HotKeyTest, EachPressCountsOnceWhateverTheLockKeys)
{
    std::atomic<int> presses = 0;
    const auto hotKey = make(presses);
    ASSERT_TRUE(hotKey->grab(controlAltF));

    desktop.xdotool({ "key", "ctrl+alt+f" });
    ASSERT_TRUE(waitFor(presses, 1));
    // A key held down repeats its press; that is still one press.
    desktop.xdotool({ "keydown", "ctrl+alt+f", "keydown", "f", "keyup", "ctrl+alt+f" });
    ASSERT_TRUE(waitFor(presses, 2));
    desktop.xdotool({ "key", "Caps_Lock", "key", "ctrl+alt+f", "key", "Num_Lock", "key", "ctrl+alt+f" });
    ASSERT_TRUE(waitFor(presses, 4));
    desktop.xdotool({ "key", "Caps_Lock", "key", "Num_Lock" });
    // Two presses the server takes at the same time (as on a busy machine) are two presses, not a
    // press and its repeat.
    const X11Display keyboard(desktop.display());
    const std::uint8_t control = *keyboard.keycode(0xffe3), alt = *keyboard.keycode(0xffe9), f = *keyboard.keycode('f');
    desktop.sendKeysAtOnce({ { control, true }, { alt, true }, { f, true }, { f, false }, { f, true }, { f, false },
        { alt, false }, { control, false } });
    ASSERT_TRUE(waitFor(presses, 6));

    // Let go, the combination no longer arrives: a press of another one that does comes alone.
    hotKey->release();
    desktop.xdotool({ "key", "ctrl+alt+f" });
    ASSERT_TRUE(hotKey->grab(controlAltG));
    desktop.xdotool({ "key", "ctrl+alt+g" });
    ASSERT_TRUE(waitFor(presses, 7));
    context.restart();
    context.poll();
    EXPECT_EQ(presses, 7);
}

TEST_F(X11HotKeyTest, ACombinationAnotherClientHoldsIsRefused)
{
    std::atomic<int> first = 0;
    std::atomic<int> second = 0;
    const auto holder = make(first);
    const auto latecomer = make(second);
    ASSERT_TRUE(holder->grab(controlAltF));
    EXPECT_FALSE(latecomer->grab(controlAltF));
    EXPECT_TRUE(latecomer->grab(controlAltG));

    desktop.xdotool({ "key", "ctrl+alt+f" });
    ASSERT_TRUE(waitFor(first, 1));
    holder->release();
    EXPECT_TRUE(latecomer->grab(controlAltF));
}

TEST_F(X11HotKeyTest, WithoutADisplayThereIsNoHotKey)
{
    EXPECT_THROW(X11HotKey(":9999", context.get_executor(), [] {}), std::runtime_error);
}

} // namespace
} // namespace quorvel

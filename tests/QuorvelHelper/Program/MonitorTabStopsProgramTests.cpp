// The real helper's context monitor walked by Tab alone on an X display with a window manager, in
// either look: the tool bar's buttons are stops of their own, each shows where the keyboard is, and
// Space presses the one that has it.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Program/MonitorProgramFixture.hpp"
#include "tests/support/SteadyLook.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Two productive contexts open today, so that the table has a group and rows; the helper in the
// look of the test's parameter.
class MonitorTabStopsProgramTest : public test::MonitorProgramTest, public testing::WithParamInterface<const char*> {
protected:
    MonitorTabStopsProgramTest()
    {
        helperSettings->set("theme", std::string(GetParam()));
        const double now = Date::now().secondsSince1970();
        for (std::int64_t id = 1; id <= 2; ++id)
            insertContext({ .id = id,
                .productivity = "productive",
                .name = "Context " + std::to_string(id),
                .createdAt = now - 7200,
                .lastActivityAt = now - 60.0 * static_cast<double>(id) });
    }

    // The pixels of a part of the window, `top` to `bottom` rows down and from `left` to the
    // window's right edge, once two looks in a row agree.
    std::vector<std::uint32_t> look(const std::string& window, int top, int bottom, int left = 0) const
    {
        const auto frame = desktop.geometry(window);
        return test::steadyLook([&] {
            const PixelImage shown = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            std::vector<std::uint32_t> pixels;
            for (int y = frame.y + top; y < frame.y + std::min(bottom, frame.height); ++y)
                for (int x = frame.x + left; x < frame.x + frame.width; ++x)
                    pixels.push_back(shown.pixel(x, y));
            return pixels;
        }).first;
    }

    void press(const std::string& key) const { desktop.xdotool({ "key", "--clearmodifiers", key }); }

    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}) };
};

// Tab walks the monitor's stops until they come round again; the tool bar's buttons at its right
// end are among them and show a mark there, and Space on the first of them, New Context, opens the
// new-context sheet over the monitor.
TEST_P(MonitorTabStopsProgramTest, TabReachesTheToolBarButtonsAndSpacePressesThem)
{
    startBoth();
    mainApp->writeLine("forward ContextStoreDidChange");
    mainApp->writeLine("post showContextMonitor");
    ASSERT_TRUE(test::waitUntil([&] { return monitors().size() == 1; }, 60s)) << "no monitor";
    const std::string monitor = monitors().front();
    ASSERT_TRUE(hasTheKeyboard(monitor)) << "the monitor never had the keyboard";
    ASSERT_TRUE(test::waitUntil([&] { return !look(monitor, 0, 10000).empty(); }, 30s));
    // The tool bar's buttons: the window's right end, above the table's edge.
    constexpr int toolBarBottom = 30;
    constexpr int buttonsWidth = 140;
    const int buttonsLeft = desktop.geometry(monitor).width - buttonsWidth;
    const auto buttonsBefore = look(monitor, 0, toolBarBottom, buttonsLeft);
    // The tool bar is drawn in the look asked for: most of it light in the light look, dark in
    // the dark one.
    const auto lightPixels = std::ranges::count_if(buttonsBefore, [](std::uint32_t pixel) {
        return ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3 > 128;
    });
    const bool dark = std::string(GetParam()) == "dark";
    EXPECT_EQ(lightPixels * 2 > static_cast<std::ptrdiff_t>(buttonsBefore.size()), !dark)
        << "the monitor is not drawn in the " << GetParam() << " look";

    std::vector<std::vector<std::uint32_t>> stops;
    int firstButtonStop = -1;
    bool roundAgain = false;
    for (int tab = 0; tab < 20 && !roundAgain; ++tab) {
        press("Tab");
        auto shown = look(monitor, 0, 10000);
        if ((roundAgain = !stops.empty() && shown == stops.front()))
            break;
        stops.push_back(std::move(shown));
        if (firstButtonStop < 0 && look(monitor, 0, toolBarBottom, buttonsLeft) != buttonsBefore)
            firstButtonStop = static_cast<int>(stops.size());
    }
    std::cout << "context monitor in " << GetParam() << ": " << stops.size() << " Tab stops, the first tool bar button the "
              << firstButtonStop << ". one\n";
    ASSERT_TRUE(roundAgain) << "Tab did not come round to its first stop again";
    ASSERT_GT(firstButtonStop, 0) << "Tab never marks a tool bar button";

    // From the first stop, where the walk ended, on to that button, and Space.
    for (int tab = 1; tab < firstButtonStop; ++tab)
        press("Tab");
    press("space");
    EXPECT_TRUE(test::waitUntil([&] { return !activeWindow().empty() && activeWindow() != monitor; }, 30s))
        << "Space on New Context opened no sheet";
}

INSTANTIATE_TEST_SUITE_P(Looks, MonitorTabStopsProgramTest, testing::Values("light", "dark"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace quorvel

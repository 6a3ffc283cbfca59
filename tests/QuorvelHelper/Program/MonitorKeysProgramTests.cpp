// The real helper's context monitor driven by the keyboard alone on an X display with a window
// manager: the arrows move its selection from the first press, and a group header takes the
// keyboard where its click would fold it.

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Program/MonitorProgramFixture.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/SteadyLook.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Three productive contexts open today, "Context 1" the latest, and two unproductive ones, all
// pinned, so that the table holds the productive group first, its header and then its rows.
class MonitorKeysProgramTest : public test::MonitorProgramTest {
protected:
    MonitorKeysProgramTest()
    {
        const double now = Date::now().secondsSince1970();
        for (std::int64_t id = 1; id <= 5; ++id)
            insertContext({ .id = id,
                .productivity = id <= 3 ? "productive" : "unproductive",
                .name = "Context " + std::to_string(id),
                .createdAt = now - 7200,
                .lastActivityAt = now - 60.0 * static_cast<double>(id),
                .pinned = true });
    }

    // The monitor's window once it has the keyboard; empty when it never came.
    std::string openMonitor()
    {
        startBoth();
        mainApp->writeLine("forward ContextStoreDidChange");
        mainApp->writeLine("post showContextMonitor");
        if (!test::waitUntil([&] { return monitors().size() == 1; }, 60s))
            return {};
        const std::string monitor = monitors().front();
        return hasTheKeyboard(monitor) ? monitor : std::string();
    }

    // The monitor's rows as the screen shows them: under the toolbar and the column titles.
    std::vector<std::uint32_t> rows(const std::string& monitor) const
    {
        const auto frame = desktop.geometry(monitor);
        const PixelImage shown = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        std::vector<std::uint32_t> pixels;
        for (int y = frame.y + 70; y < frame.y + frame.height - 100; ++y)
            for (int x = frame.x + 10; x < frame.x + frame.width - 30; ++x)
                pixels.push_back(shown.pixel(x, y));
        return pixels;
    }
    // The rows once two looks in a row agree: drawn to their end.
    std::vector<std::uint32_t> settledRows(const std::string& monitor) const
    {
        return test::steadyLook([&] { return rows(monitor); }).first;
    }

    // The screen kept as <name>.ppm in the folder APP_DESKTOP_PICTURES names, if set, for a look by
    // eye.
    void keep(const std::string& name) const
    {
        const char* folder = std::getenv("APP_DESKTOP_PICTURES");
        if (!folder)
            return;
        const PixelImage shown = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
        std::string picture = "P6\n" + std::to_string(shown.width) + " " + std::to_string(shown.height) + "\n255\n";
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const std::uint32_t pixel = shown.pixel(x, y);
                for (const int shift : { 16, 8, 0 })
                    picture.push_back(static_cast<char>((pixel >> shift) & 0xFF));
            }
        test::writeFile(std::filesystem::path(folder) / (name + ".ppm"), picture);
    }

    void press(const std::string& key) const { desktop.xdotool({ "key", "--clearmodifiers", key }); }

    std::optional<std::int64_t> pinned(std::int64_t id) { return contextValue("pinned", id); }
    // The productive group's fold as the helper keeps it.
    bool isProductiveCollapsed() const
    {
        return UserDefaults(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper")
            .boolean("contextMonitorProductiveCollapsed");
    }

    mutable X11ScreenCapture capture { desktop.display(), std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}) };
};

// The first Down selects the first context, which the pin key then unpins; once the list has been
// loaded again, Down goes on to the second. Up twice gives the keyboard to the group's header,
// where Space folds the group and Right unfolds it, and Down and the pin key reach the first
// context again.
TEST_F(MonitorKeysProgramTest, TheArrowsMoveTheSelectionAndSpaceAndRightFoldAGroupHeader)
{
    const std::string monitor = openMonitor();
    ASSERT_FALSE(monitor.empty()) << "no monitor with the keyboard";
    const auto isInk = [](std::uint32_t pixel) {
        return std::max({ (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF }) < 110; // a name's
    };
    ASSERT_TRUE(test::waitUntil([&] { return std::ranges::any_of(rows(monitor), isInk); }, 60s))
        << "the monitor lists no rows";
    const auto loaded = settledRows(monitor);
    press("Down");
    press("ctrl+p");
    ASSERT_TRUE(test::waitUntil([&] { return pinned(1) == 0; }, 30s)) << "Down and the pin key did not unpin the first context";
    ASSERT_TRUE(test::waitUntil([&] { return rows(monitor) != loaded; }, 30s)) << "the list kept the pin mark";
    settledRows(monitor);
    press("Down");
    press("ctrl+p");
    EXPECT_TRUE(test::waitUntil([&] { return pinned(2) == 0; }, 30s)) << "after a reload Down did not go on to the second context";

    press("Up");
    press("Up");
    settledRows(monitor);
    keep("monitor-keys-1-header");
    press("space");
    EXPECT_TRUE(test::waitUntil([&] { return isProductiveCollapsed(); }, 30s)) << "Space on the header did not fold it";
    settledRows(monitor);
    keep("monitor-keys-2-folded");
    press("Right");
    EXPECT_TRUE(test::waitUntil([&] { return !isProductiveCollapsed(); }, 30s)) << "Right on the header did not unfold it";
    press("Down");
    press("ctrl+p");
    EXPECT_TRUE(test::waitUntil([&] { return pinned(1) == 1; }, 30s)) << "Down from the header selected no context";
}

} // namespace
} // namespace quorvel

// The staged bundle's `quorvel` on an X display with a window manager, a session bus and
// folders of its own, over a store the test prepared.

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "AppSupport/AppChannel.hpp"
#include "Platform/X11ScreenCapture.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A zone of whole hours where it is now between noon and one o'clock, so that the day has
// room for the fixture's hours before now at any time of the test's day.
std::string zoneAroundNoon(Date now)
{
    const auto utcHour = static_cast<int>(std::fmod(now.secondsSince1970() / 3600, 24));
    int east = 12 - utcHour; // hours ahead of UTC
    if (east < -11)
        east += 24;
    // The zone database's Etc zones count the other way round: Etc/GMT-5 is five hours ahead.
    return east == 0 ? "Etc/GMT" : (east > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(east));
}

// Today holds three contexts, one after the other, in the two and a half hours before now.
class AppDesktopTest : public test::StoreFixture {
protected:
    AppDesktopTest()
    {
        const Date current = Date::now();
        // Three spans before now, where the timetable shows them as it follows the current time.
        const double step = 50.0 * 60;
        for (std::int64_t id = 1; id <= 3; ++id) {
            const double start = current.adding(-step * static_cast<double>(4 - id)).secondsSince1970();
            const double end = start + step * 0.7;
            // Pinned, so that no automatic close puts them into the collapsed closed group.
            insertContext({ .id = id,
                .name = "Context " + std::to_string(id),
                .createdAt = start,
                .lastActivityAt = end,
                .pinned = true });
            insertActivity(100 + id, id, start, end);
        }
        value("PRAGMA wal_checkpoint(TRUNCATE)"); // everything in the main file, which is copied
        fs::create_directories(home / "data" / "Quorvel");
        fs::copy_file(storeFile, home / "data" / "Quorvel" / "quorvel.sqlite");
    }

    ~AppDesktopTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGTERM);
    }

    static fs::path bundle() { return test::stagedBundle(); }
    static AppChannel::RunningApplications helpers()
    {
        return AppChannel::runningApplications("co.brenlow.quorvel.helper", bundle() / "helper" / "Quorvel Helper");
    }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        return { { "QT_QPA_PLATFORM", "xcb" }, { "TZ", zone }, { "DBUS_SESSION_BUS_ADDRESS", bus.address() },
            { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CACHE_HOME", (home / "cache").string() }, { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
            // Qt's X11 keyboard setup trips the sanitizer's strict string checks (see the notes
            // desktop tests).
            { "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0" } };
    }

    const std::string zone = zoneAroundNoon(Date::now());
    test::TemporaryDirectory homeFolder;
    fs::path home = homeFolder.path();
    test::XvfbDesktop desktop;
    test::PrivateBus bus;
};

// Rows of the picture that hold a run of at least 8 coloured (not grey) pixels inside the area
// (a bar, not the now marker's line), as bands of adjacent rows with the leftmost such x.
struct Band {
    int top = 0;
    int bottom = 0;
    int left = 0;
};

std::vector<Band> colouredBands(const PixelImage& image, int x0, int y0, int x1, int y1)
{
    std::vector<Band> bands;
    for (int y = y0; y < y1; ++y) {
        std::optional<int> left;
        int run = 0;
        for (int x = x0; x < x1 && !left; ++x) {
            const std::uint32_t pixel = image.pixel(x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            run = std::max({ r, g, b }) - std::min({ r, g, b }) > 60 ? run + 1 : 0;
            if (run == 8)
                left = x - 7;
        }
        if (!left)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            bands.back().bottom = y;
            bands.back().left = std::min(bands.back().left, *left);
        } else {
            bands.push_back({ y, y, *left });
        }
    }
    return bands;
}

TEST_F(AppDesktopTest, TheBundleRunsItsHelperAndShowsTheDaysBars)
{
    auto app = desktop.start({ (bundle() / "bin" / "quorvel").string() }, environment());
    EXPECT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, std::chrono::seconds(5)))
        << "the bundle's helper is not running";

    const std::string window = desktop.xdotool({ "search", "--sync", "--onlyvisible", "--class", "co.brenlow.quorvel" });
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    desktop.xdotool({ "windowsize", "--sync", id, "1400", "900" });
    desktop.xdotool({ "windowmove", "--sync", id, "0", "0" });
    desktop.xdotool({ "mousemove", "1900", "1070" });

    X11ScreenCapture capture(desktop.display(), std::make_shared<DesktopApps>(std::vector<fs::path> {}));
    // The bars of the three rows, the most recent context on top: each bar starts left of the
    // one above, as the contexts' times come one after the other.
    std::vector<Band> bars;
    const bool shown = test::waitUntil(
        [&] {
            const PixelImage image = capture.capture({ { 0, "", { 0, 0, 1920, 1080 } }, {}, {} });
            // Right of the sidebar and the name column, below the window's bars and header.
            const auto bands = colouredBands(image, 530, 250, 1400, 900);
            bars.clear();
            for (const auto& band : bands)
                if (band.bottom - band.top >= 30) // a 72-point row's bar, not the activity strip
                    bars.push_back(band);
            return bars.size() == 3;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(shown) << "found " << bars.size() << " bars";
    EXPECT_GT(bars[0].left, bars[1].left);
    EXPECT_GT(bars[1].left, bars[2].left);
}

} // namespace
} // namespace quorvel

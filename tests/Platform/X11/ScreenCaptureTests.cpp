#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/support/WindowProbeProgram.hpp"
#include "tests/support/XvfbDesktop.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t blue = 0xFF0000FF;

class ScreenCaptureTest : public testing::Test {
protected:
    PixelImage capture(const ContentFilter& filter) { return capturer.capture(filter); }

    ContentFilter wholeScreen(std::set<std::string> excluded = {}, std::set<std::uint32_t> excepted = {})
    {
        return { { 0, "", { 0, 0, 1920, 1080 } }, std::move(excluded), std::move(excepted) };
    }

    DesktopWindow describe(std::uint32_t id)
    {
        for (const DesktopWindow& window : probe.windows())
            if (window.id == id)
                return window;
        ADD_FAILURE() << "no window " << id;
        return {};
    }

    static std::uint32_t at(const PixelImage& image, double x, double y)
    {
        return image.pixel(static_cast<int>(x), static_cast<int>(y));
    }

    test::XvfbDesktop desktop;
    std::shared_ptr<DesktopApps> apps = std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {});
    X11ScreenCapture capturer { desktop.display(), apps };
    X11DesktopProbe probe { { desktop.display(), "unix:path=/nonexistent", "unix:path=/nonexistent", std::nullopt, apps } };
};

TEST_F(ScreenCaptureTest, ExcludedWindowsAndTheirFramesAreFilledUnlessAShownWindowCoversThem)
{
    const auto hidden = desktop.openXterm("ExcludedTerm", "Excluded", 100, 100, { "-bg", "red" });
    const auto shown = desktop.openXterm("ShownTerm", "Shown", 300, 200, { "-bg", "blue" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    const DesktopWindow excluded = describe(hidden.id);
    const DesktopWindow above = describe(shown.id);
    ASSERT_LT(above.outerFrame.x, excluded.frame.x + excluded.frame.width); // they overlap

    const PixelImage plain = capture(wholeScreen());
    ASSERT_EQ(plain.width, 1920);
    ASSERT_EQ(plain.height, 1080);
    EXPECT_EQ(at(plain, excluded.frame.x + 5, excluded.frame.y + excluded.frame.height - 5), red);
    EXPECT_EQ(at(plain, 1000, 900), black);

    const PixelImage filtered = capture(wholeScreen({ "excludedterm" }));
    const auto fill = X11ScreenCapture::fillColor;
    // The client area, and the window manager's title bar above it.
    EXPECT_EQ(at(filtered, excluded.frame.x + 5, excluded.frame.y + excluded.frame.height - 5), fill);
    EXPECT_EQ(at(filtered, excluded.frame.x + 5, excluded.outerFrame.y + 2), fill);
    EXPECT_EQ(at(filtered, excluded.outerFrame.x + excluded.outerFrame.width - 1, excluded.outerFrame.y + 2), fill);
    // The shown window above it stays whole; the rest of the screen is untouched.
    EXPECT_EQ(at(filtered, above.frame.x + 5, above.frame.y + above.frame.height - 5), blue);
    EXPECT_EQ(at(filtered, above.frame.x + 5, excluded.frame.y + excluded.frame.height - 5), blue);
    EXPECT_EQ(at(filtered, 1000, 900), black);

    const PixelImage excepted = capture(wholeScreen({ "excludedterm" }, { hidden.id }));
    EXPECT_EQ(at(excepted, excluded.frame.x + 5, excluded.frame.y + excluded.frame.height - 5), red);
}

TEST_F(ScreenCaptureTest, TheMenusAndPopUpsOfAnExcludedAppAreFilledAndOthersOnlyWhereTheyCoverIt)
{
    constexpr std::uint32_t green = 0x00C000, yellow = 0xE0E000, menuRed = 0xFD0000, cyan = 0x00E0E0, magenta = 0xFF00FF;
    const auto notes = desktop.openXterm("Notes", "Notes", 700, 100, { "-bg", "blue" });
    test::WindowProbeProgram vault(desktop, "Vault");
    const std::uint32_t vaultWindow = vault.window({ 100, 100, 400, 300 }, green);
    test::WindowProbeProgram sketch(desktop, "Sketch");
    const std::uint32_t sketchWindow = sketch.window({ 100, 600, 300, 200 }, yellow);
    test::WindowProbeProgram stranger(desktop, "Stranger"); // shows no window of its own
    const Rect term = describe(notes.id).frame;
    const Rect vaulted = describe(vaultWindow).frame;
    const auto overTerm = [&](int column) {
        return test::WindowProbeProgram::Area { static_cast<int>(term.x) + 10 + column * 60, static_cast<int>(term.y) + 20, 40, 40 };
    };
    const auto overVault = [&](int column) {
        return test::WindowProbeProgram::Area { static_cast<int>(vaulted.x) + 10 + column * 60, static_cast<int>(vaulted.y) + 20, 40, 40 };
    };
    const std::string vaultID = std::to_string(vaultWindow);
    struct Shown {
        const char* what;
        test::WindowProbeProgram::Area area;
        std::uint32_t color;
        bool filled;
    };
    const auto show = [](test::WindowProbeProgram& program, const test::WindowProbeProgram::Area& area,
                          std::uint32_t color, const std::string& options = "") {
        program.popup(area, color, options);
        return area;
    };
    const Shown popups[] = {
        { "the excluded app's own", show(vault, overTerm(0), menuRed), menuRed, true },
        { "of the excluded app's process", show(vault, overTerm(1), menuRed, "connection=new"), menuRed, true },
        { "transient for its window", show(stranger, overTerm(2), menuRed, "transient=" + vaultID), menuRed, true },
        { "led by its window", show(stranger, overTerm(3), menuRed, "leader=" + vaultID), menuRed, true },
        { "naming its class", show(stranger, overTerm(4), menuRed, "class=Vault"), menuRed, true },
        { "unknown, over an allowed window", show(stranger, overTerm(5), cyan), cyan, false },
        { "unknown, over the excluded window", show(stranger, overVault(0), cyan), cyan, true },
        { "an allowed app's, over the excluded window", show(sketch, overVault(1), magenta), magenta, false },
    };
    // A menu with an X border around it, as xterm's: the border shows where the menu is.
    const test::WindowProbeProgram::Area bordered { static_cast<int>(term.x) + 10, static_cast<int>(term.y) + 80, 40, 40 };
    vault.popup(bordered, menuRed, "border=2,00ffff");
    desktop.xdotool({ "mousemove", "1900", "1070" });

    const PixelImage plain = capture(wholeScreen());
    const PixelImage filtered = capture(wholeScreen({ "vault" }));
    const auto fill = X11ScreenCapture::fillColor;
    for (const Shown& popup : popups) {
        const double x = popup.area.x + popup.area.width / 2.0, y = popup.area.y + popup.area.height / 2.0;
        EXPECT_EQ(at(plain, x, y), 0xFF000000 | popup.color) << popup.what;
        EXPECT_EQ(at(filtered, x, y), popup.filled ? fill : 0xFF000000 | popup.color) << popup.what;
    }
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 1, 20 }, { 43, 43 }, { 20, 42 } }) {
        EXPECT_EQ(at(plain, bordered.x + x, bordered.y + y), 0xFF00FFFF) << "the menu's border at " << x << "," << y;
        EXPECT_EQ(at(filtered, bordered.x + x, bordered.y + y), fill) << "the menu's border at " << x << "," << y;
    }
    EXPECT_EQ(at(filtered, bordered.x + 44, bordered.y + 20), blue) << "beside the menu's border";
    EXPECT_EQ(at(filtered, vaulted.x + vaulted.width - 10, vaulted.y + vaulted.height - 10), fill);
    const Rect sketched = describe(sketchWindow).frame;
    EXPECT_EQ(at(filtered, sketched.x + 10, sketched.y + 10), 0xFF000000 | yellow);
    // The xterm around the pop-ups over it.
    EXPECT_EQ(at(filtered, term.x + 15, term.y + 70), blue);
    EXPECT_EQ(at(filtered, term.x + 55, term.y + 40), blue);
}

// Windows above an excluded one that a compositor may see through, and dialogs that tell no app:
// the excluded pixels are filled wherever they could show.
TEST_F(ScreenCaptureTest, AWindowAboveAnExcludedOneCoversItOnlyWhereItIsOpaque)
{
    constexpr std::uint32_t green = 0x00C000, yellow = 0xE0E000, cyan = 0x00E0E0, magenta = 0xFF00FF, orange = 0xF08000;
    const auto notes = desktop.openXterm("Notes", "Notes", 100, 600, { "-bg", "blue" });
    test::WindowProbeProgram vault(desktop, "Vault");
    const std::uint32_t vaultWindow = vault.window({ 100, 100, 760, 400 }, green);
    const Rect vaulted = describe(vaultWindow).frame;
    const Rect term = describe(notes.id).frame;
    test::WindowProbeProgram sketch(desktop, "Sketch");
    test::WindowProbeProgram stranger(desktop, "Stranger"); // a window that tells no app, and nothing else
    const auto overVault = [&](int column, int row = 0) {
        return test::WindowProbeProgram::Area { static_cast<int>(vaulted.x) + 20 + column * 150,
            static_cast<int>(vaulted.y) + 60 + row * 130, 100, 100 };
    };
    struct Spot {
        const char* what;
        int x, y; // in the window's area
        std::uint32_t color;
        bool filled;
    };
    struct Shown {
        test::WindowProbeProgram& program;
        test::WindowProbeProgram::Area area;
        std::uint32_t color;
        std::string options;
        std::vector<Spot> spots;
    };
    const Shown shown[] = {
        { sketch, overVault(0), yellow, "", { { "an opaque window", 50, 50, yellow, false } } },
        { sketch, overVault(1), yellow, "argb", { { "a window with alpha", 50, 50, yellow, true } } },
        { sketch, overVault(2), cyan, "hole=30,30,40,40",
            { { "a shaped window's hole", 50, 50, green, true }, { "a shaped window", 10, 10, cyan, false } } },
        { sketch, overVault(3), magenta, "shadow=20,20,20,20",
            { { "a shadow's margin", 10, 50, magenta, true }, { "inside a shadow", 50, 50, magenta, false } } },
        { stranger, overVault(4), orange, "noclass", { { "an untied window without app over it", 50, 50, orange, true } } },
        // An opacity below full lets the compositor blend the whole window, its frame's title bar
        // too, whether the window or its frame carries it.
        { sketch, overVault(0, 1), yellow, "opacity=7fffffff",
            { { "a translucent window", 50, 50, yellow, true }, { "its frame", 50, -5, yellow, true } } },
        { sketch, overVault(1, 1), yellow, "frameopacity=7fffffff",
            { { "a window in a translucent frame", 50, 50, yellow, true }, { "the translucent frame", 50, -5, yellow, true } } },
        { sketch, overVault(2, 1), yellow, "opacity=ffffffff", { { "a window of full opacity", 50, 50, yellow, false } } },
        { vault, { static_cast<int>(term.x) + 40, static_cast<int>(term.y) + 40, 100, 60 }, orange,
            "noclass connection=new transient=" + std::to_string(vaultWindow),
            { { "its dialog without app", 50, 30, orange, true } } },
        { stranger, { static_cast<int>(term.x) + 200, static_cast<int>(term.y) + 40, 100, 60 }, orange, "noclass",
            { { "an untied window without app elsewhere", 50, 30, orange, false } } },
    };
    std::vector<std::pair<Rect, const Shown*>> windows;
    for (const Shown& window : shown)
        windows.emplace_back(describe(window.program.window(window.area, window.color, window.options)).frame, &window);
    desktop.xdotool({ "mousemove", "1900", "1070" });

    const PixelImage plain = capture(wholeScreen());
    const PixelImage filtered = capture(wholeScreen({ "vault" }));
    for (const auto& [frame, window] : windows) {
        for (const Spot& spot : window->spots) {
            const double x = frame.x + spot.x, y = frame.y + spot.y;
            if (spot.y >= 0)
                EXPECT_EQ(at(plain, x, y), 0xFF000000 | spot.color) << spot.what;
            else
                EXPECT_NE(at(plain, x, y), 0xFF000000 | green) << spot.what; // the window manager's title bar
            EXPECT_EQ(at(filtered, x, y), spot.filled ? X11ScreenCapture::fillColor : 0xFF000000 | spot.color) << spot.what;
        }
    }
    EXPECT_EQ(at(filtered, term.x + 15, term.y + 150), blue);
}

TEST_F(ScreenCaptureTest, ACaptureIntoAPictureOfTheSizeReusesItsMemory)
{
    desktop.openXterm("ShownTerm", "Shown", 300, 200, { "-bg", "blue" });
    desktop.xdotool({ "mousemove", "1900", "1070" });
    PixelImage image(7, 3);
    capturer.captureInto(wholeScreen(), image);
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    const std::uint8_t* memory = image.bgra.data();
    capturer.captureInto(wholeScreen(), image);
    EXPECT_EQ(image.bgra.data(), memory);
    EXPECT_EQ(image, capture(wholeScreen()));
}

TEST_F(ScreenCaptureTest, TheCursorIsDrawnIn)
{
    const auto differs = [](const PixelImage& first, const PixelImage& second, int x, int y) {
        int count = 0;
        for (int dy = -4; dy < 20; ++dy)
            for (int dx = -4; dx < 20; ++dx)
                count += first.pixel(x + dx, y + dy) != second.pixel(x + dx, y + dy);
        return count;
    };
    desktop.xdotool({ "mousemove", "1200", "700" });
    const PixelImage with = capture(wholeScreen());
    desktop.xdotool({ "mousemove", "200", "900" });
    const PixelImage without = capture(wholeScreen());
    EXPECT_GT(differs(with, without, 1200, 700), 10);
    EXPECT_GT(differs(with, without, 200, 900), 10);
}

TEST_F(ScreenCaptureTest, AMonitorIsScaledTo1080PixelsHigh)
{
    desktop.setMonitors({ { "SMALL", 0, 0, 1440, 900 }, { "WIDE", 0, 900, 1920, 180 } });
    const auto monitors = probe.monitors();
    ASSERT_EQ(monitors.size(), 2U);
    const PixelImage small = capture({ monitors[0], {}, {} });
    EXPECT_EQ(small.width, 1728);
    EXPECT_EQ(small.height, 1080);
    const PixelImage wide = capture({ monitors[1], {}, {} });
    EXPECT_EQ(wide.width, 11520);
    EXPECT_EQ(wide.height, 1080);

    EXPECT_THROW(capture({ { 0, "OFF", { 4000, 0, 100, 100 } }, {}, {} }), ScreenCaptureError);
    X11ScreenCapture nowhere(":9999", apps);
    EXPECT_THROW(nowhere.capture(wholeScreen()), ScreenCaptureError);
}

} // namespace
} // namespace quorvel

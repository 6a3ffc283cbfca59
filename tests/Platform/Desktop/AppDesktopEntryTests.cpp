#include "Platform/Desktop/AppDesktopEntry.hpp"
#include "Platform/Desktop/DesktopApps.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/StandInBrowser.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const AppDesktopEntry handler(
    "co.example.app", "Example", "/opt/Example App/bin/example", { "/nonexistent", "example" }, { "example-a", "example-b" });

TEST(AppDesktopEntry, BecomesTheDefaultOfItsSchemesAndKeepsTheRest)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        { "", "[Default Applications]\nx-scheme-handler/example-a=co.example.app.desktop\n"
              "x-scheme-handler/example-b=co.example.app.desktop\n" },
        { "[Added Associations]\ntext/plain=editor.desktop;\n",
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "x-scheme-handler/example-a=co.example.app.desktop\nx-scheme-handler/example-b=co.example.app.desktop\n" },
        { "[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/example-b = other.desktop\n"
          "x-scheme-handler/example-b=third.desktop\n[Added Associations]\ntext/plain=editor.desktop;\n",
            "[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/example-b=co.example.app.desktop\n"
            "x-scheme-handler/example-a=co.example.app.desktop\n[Added Associations]\ntext/plain=editor.desktop;\n" },
        { "[Added Associations]\nx-scheme-handler/example-a=other.desktop;\n[Default Applications]\n",
            "[Added Associations]\nx-scheme-handler/example-a=other.desktop;\n[Default Applications]\n"
            "x-scheme-handler/example-a=co.example.app.desktop\nx-scheme-handler/example-b=co.example.app.desktop\n" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handler.defaultsIn(c.before), c.after) << c.before;
        EXPECT_EQ(handler.defaultsIn(c.after), c.after) << c.after;
    }
    // Shown in menus, under the app's name and icon, for the windows of its WM_CLASS.
    EXPECT_EQ(handler.entryContents(),
        "[Desktop Entry]\nType=Application\nName=Example\nIcon=co.example.app\n"
        "Exec=\"/opt/Example App/bin/example\" %u\nStartupWMClass=co.example.app\n"
        "Categories=Office;ProjectManagement;\nMimeType=x-scheme-handler/example-a;x-scheme-handler/example-b;\n");
}

// The desktop's own tools accept the entry and find the program for the scheme (xdg-mime) and the
// icon under the entry's id at each size the bundle has.
TEST(AppDesktopEntry, TheDesktopFindsTheInstalledEntryAndItsIcon)
{
    const test::StandInBrowser desktop({});
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(dataHome && configHome);
    const test::TemporaryDirectory bundleTheme;
    fs::create_directories(bundleTheme.path() / "48x48" / "apps");
    fs::create_directories(bundleTheme.path() / "scalable" / "apps");
    std::ofstream(bundleTheme.path() / "48x48" / "apps" / "example.png") << "png of 48";
    std::ofstream(bundleTheme.path() / "scalable" / "apps" / "example.svg") << "<svg/>";
    std::ofstream(bundleTheme.path() / "scalable" / "apps" / "other.svg") << "<svg/>";
    const AppDesktopEntry entry("co.example.app", "Example", "/opt/Example App/bin/example",
        { bundleTheme.path(), "example" }, { "example-a", "example-b" });
    entry.install(dataHome, configHome);

    const fs::path file = fs::path(dataHome) / "applications" / "co.example.app.desktop";
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/desktop-file-validate", file.string() } }), 0);
    test::Subprocess query({ { "/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/example-b" }, {}, false, true });
    EXPECT_EQ(query.readLine(), "co.example.app.desktop");
    EXPECT_EQ(query.wait(std::chrono::seconds(30)), 0);
    const fs::path icons = fs::path(dataHome) / "icons" / "hicolor";
    const auto contents = [](const fs::path& path) {
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    EXPECT_EQ(contents(icons / "48x48" / "apps" / "co.example.app.png"), "png of 48");
    EXPECT_EQ(contents(icons / "scalable" / "apps" / "co.example.app.svg"), "<svg/>");
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(icons), {}), 6) << "two sizes: each a folder, its apps folder and the icon";
}

// The helper's entry: the app's name and an icon under its own id, for the windows of its
// WM_CLASS, listed in no menu and the handler of nothing; the user's defaults stay untouched.
TEST(AppDesktopEntry, ACompanionsEntryIsUnlistedAndHandlesNoScheme)
{
    const test::TemporaryDirectory home;
    const fs::path dataHome = home.path() / "data";
    const fs::path configHome = home.path() / "config";
    const test::TemporaryDirectory bundleTheme;
    fs::create_directories(bundleTheme.path() / "scalable" / "apps");
    std::ofstream(bundleTheme.path() / "scalable" / "apps" / "example.svg") << "<svg/>";
    const auto companion = AppDesktopEntry::companion(
        "co.example.app.helper", "Example", "/opt/Example App/helper/bin/example-helper", { bundleTheme.path(), "example" });
    EXPECT_EQ(companion.entryContents(),
        "[Desktop Entry]\nType=Application\nName=Example\nIcon=co.example.app.helper\n"
        "Exec=\"/opt/Example App/helper/bin/example-helper\"\nStartupWMClass=co.example.app.helper\nNoDisplay=true\n");
    companion.install(dataHome, configHome);

    const fs::path file = dataHome / "applications" / "co.example.app.helper.desktop";
    EXPECT_EQ(test::Subprocess::run({ { "/usr/bin/desktop-file-validate", file.string() } }), 0);
    EXPECT_TRUE(fs::is_regular_file(dataHome / "icons" / "hicolor" / "scalable" / "apps" / "co.example.app.helper.svg"));
    EXPECT_FALSE(fs::exists(configHome / "mimeapps.list"));
    const DesktopApps apps({ dataHome / "applications" });
    const auto id = apps.appID({ .instance = "co.example.app.helper", .className = "co.example.app.helper" });
    ASSERT_EQ(id, "co.example.app.helper");
    EXPECT_EQ(apps.name(*id), "Example");
    EXPECT_TRUE(apps.entry(*id)->noDisplay);
}

} // namespace
} // namespace quorvel

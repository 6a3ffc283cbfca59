#include "Platform/Desktop/UrlSchemeHandler.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/StandInBrowser.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const UrlSchemeHandler handler("co.example.app", "Example", "/opt/Example App/bin/example", { "example-a", "example-b" });

TEST(UrlSchemeHandler, BecomesTheDefaultOfItsSchemesAndKeepsTheRest)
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
    EXPECT_EQ(handler.entryContents(),
        "[Desktop Entry]\nType=Application\nName=Example\nExec=\"/opt/Example App/bin/example\" %u\n"
        "NoDisplay=true\nMimeType=x-scheme-handler/example-a;x-scheme-handler/example-b;\n");
}

// The desktop's own lookup (xdg-mime) finds the program for the scheme.
TEST(UrlSchemeHandler, TheDesktopFindsTheInstalledHandler)
{
    const test::StandInBrowser desktop({});
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(dataHome && configHome);
    handler.install(dataHome, configHome);
    EXPECT_TRUE(fs::exists(fs::path(dataHome) / "applications" / "co.example.app.desktop"));
    test::Subprocess query({ { "/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/example-b" }, {}, false, true });
    EXPECT_EQ(query.readLine(), "co.example.app.desktop");
    EXPECT_EQ(query.wait(std::chrono::seconds(30)), 0);
}

} // namespace
} // namespace quorvel

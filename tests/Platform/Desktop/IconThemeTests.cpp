#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/IconTheme.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Two base folders: "Child" (in the first) inherits from "Parent" (in the second), and hicolor
// lies in the second; loose pictures in a pixmaps folder.
class IconThemeTest : public testing::Test {
protected:
    IconThemeTest()
    {
        write(first / "Child/index.theme", "[Icon Theme]\nName=Child\nInherits=Parent\nDirectories=32x32/apps,scalable/apps\n"
                                           "ScaledDirectories=64x64@2/apps\n\n"
                                           "[32x32/apps]\nSize=32\nType=Fixed\n\n"
                                           "[64x64@2/apps]\nSize=64\nScale=2\nType=Fixed\n\n"
                                           "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=16\nMaxSize=96\n");
        write(second / "Parent/index.theme", "[Icon Theme]\nName=Parent\nDirectories=48x48/apps,256x256/apps,512x512/apps\n\n"
                                             "[48x48/apps]\nSize=48\n\n[256x256/apps]\nSize=256\n\n[512x512/apps]\nSize=512\n");
        write(second / "hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=128x128/apps\n\n[128x128/apps]\nSize=128\n");
        for (const char* file : { "Child/32x32/apps/small.png", "Child/64x64@2/apps/sharp.png",
                 "Child/scalable/apps/vector.svg", "Child/32x32/apps/vector.png" })
            write(first / file, "picture");
        for (const char* file : { "Parent/48x48/apps/inherited.png", "Parent/512x512/apps/inherited.png",
                 "Parent/256x256/apps/inherited.png", "hicolor/128x128/apps/plain.png", "Parent/48x48/apps/small.png" })
            write(second / file, "picture");
        write(pixmaps / "loose.xpm", "picture");
    }

    test::TemporaryDirectory root;
    fs::path first = root / "share1/icons";
    fs::path second = root / "share2/icons";
    fs::path pixmaps = root / "pixmaps";
    // Made after the files: a theme reads its index when it is made.
    IconTheme theme() const { return IconTheme("Child", { first, second, pixmaps }); }
};

TEST_F(IconThemeTest, TheSmallestPictureOfAtLeastTheSizeFromTheFirstThemeThatHasTheIcon)
{
    struct Case {
        std::string icon;
        int size;
        std::optional<fs::path> file;
    };
    for (const Case& c : {
             Case { "inherited", 128, second / "Parent/256x256/apps/inherited.png" },
             Case { "inherited", 300, second / "Parent/512x512/apps/inherited.png" },
             Case { "inherited", 900, second / "Parent/512x512/apps/inherited.png" }, // the largest there is
             Case { "inherited", 40, second / "Parent/48x48/apps/inherited.png" },
             Case { "small", 128, first / "Child/32x32/apps/small.png" }, // the child's, though the parent's is larger
             Case { "sharp", 128, first / "Child/64x64@2/apps/sharp.png" }, // 64 at scale 2
             Case { "vector", 90, first / "Child/scalable/apps/vector.svg" },
             Case { "vector", 128, first / "Child/scalable/apps/vector.svg" }, // 96 beats 32
             Case { "plain", 128, second / "hicolor/128x128/apps/plain.png" },
             Case { "loose", 128, pixmaps / "loose.xpm" },
             Case { "missing", 128, std::nullopt },
             Case { "../Child/32x32/apps/small", 128, std::nullopt },
         })
        EXPECT_EQ(theme().file(c.icon, c.size), c.file) << c.icon << " at " << c.size;
}

TEST_F(IconThemeTest, AppsFindTheirIconFilesThroughTheirDesktopEntries)
{
    const fs::path applications = root / "share1/applications";
    write(applications / "org.example.Paint.desktop", "[Desktop Entry]\nType=Application\nName=Paint\nIcon=inherited\n");
    write(applications / "org.example.Own.desktop",
        "[Desktop Entry]\nType=Application\nName=Own\nIcon=" + (pixmaps / "loose.xpm").string() + "\n");
    write(applications / "org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nIcon=/no/such/file.png\n");
    write(applications / "org.example.Bare.desktop", "[Desktop Entry]\nType=Application\nName=Bare\n");
    const DesktopApps apps({ applications });
    const IconTheme theme = this->theme();

    EXPECT_EQ(apps.entry("org.example.Paint")->icon, "inherited");
    EXPECT_EQ(apps.iconFile("org.example.Paint", theme, 128), second / "Parent/256x256/apps/inherited.png");
    EXPECT_EQ(apps.iconFile("org.example.Own", theme, 128), pixmaps / "loose.xpm");
    EXPECT_EQ(apps.iconFile("org.example.Gone", theme, 128), std::nullopt);
    EXPECT_EQ(apps.iconFile("org.example.Bare", theme, 128), std::nullopt);
    EXPECT_EQ(apps.iconFile("org.example.NotInstalled", theme, 128), std::nullopt);

    const test::ScopedEnvironment environment({ { "HOME", root.path().string() },
        { "XDG_DATA_HOME", (root / "share1").string() }, { "XDG_DATA_DIRS", (root / "share2").string() } });
    EXPECT_EQ(IconTheme::fromEnvironment("Child").file("inherited", 128), second / "Parent/256x256/apps/inherited.png");
}

} // namespace
} // namespace quorvel

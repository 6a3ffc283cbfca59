#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QImage>

#include "ContextCore/Day/DaySnapshot.hpp"
#include "IconSamples.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "SharedUI/Icons/AppSiteIconWidget.hpp"
#include "SharedUI/Icons/IconDecoder.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Icons/IconPicture.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using test::filledImage;
using test::pngOf;

TEST(IconPictureTests, ChoosesThePictureOfAnItemOrAContext)
{
    DaySnapshot day;
    day.apps[1] = AppRecord { "org.example.Editor", "Editor" };
    day.hosts[5] = HostRecord { "example.com", Bytes { 1, 2 }, std::nullopt };
    EXPECT_EQ(IconPicture::of(AppSiteUsage::Item::app(1), day).bundleID, "org.example.Editor");
    EXPECT_EQ(IconPicture::of(AppSiteUsage::Item::app(9), day), IconPicture {}); // the generic icon
    const auto site = IconPicture::of(AppSiteUsage::Item::host(5), day);
    EXPECT_EQ(site.kind, IconPicture::Kind::site);
    EXPECT_EQ(site.data, (Bytes { 1, 2 }));
    EXPECT_EQ(site.scale, 1);
    EXPECT_EQ(IconPicture::of(AppSiteUsage::Item::host(6), day).data, std::nullopt);

    WorkEnvironment browser { "org.mozilla.firefox", "Docs", WorkEnvironment::Site { 5, day.hosts[5] } };
    EXPECT_EQ(IconPicture::of(browser).scale, 0.84);
    EXPECT_EQ(IconPicture::of(browser).hostID, 5);
    browser.site.reset();
    EXPECT_EQ(IconPicture::of(browser).bundleID, "org.mozilla.firefox");
    EXPECT_EQ(IconPicture::of(std::nullopt), IconPicture {});
}

TEST(IconImagesTests, SiteIconsAreCachedOnlyOnceReadable)
{
    EXPECT_EQ(IconImages::siteIcon(101, std::nullopt), std::nullopt);
    EXPECT_EQ(IconImages::siteIcon(101, Bytes { 'n', 'o', 't' }), std::nullopt);
    const auto decoded = IconImages::siteIcon(101, pngOf(filledImage(16, 16, Qt::red)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(16, 16));
    EXPECT_TRUE(IconImages::siteIcon(101, std::nullopt)); // kept without data
    EXPECT_FALSE(IconImages::appIcon("org.example.NotInstalled").isNull());
}

TEST(IconImagesTests, AppIconsComeFromDesktopEntriesThroughTheIconTheme)
{
    const test::TemporaryDirectory root;
    const auto save = [&](const std::filesystem::path& file, const QImage& image) {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    };
    const auto icons = root / "share/icons/hicolor";
    std::filesystem::create_directories(icons);
    std::ofstream(icons / "index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,128x128/apps,256x256/apps\n\n"
                                            "[48x48/apps]\nSize=48\n\n[128x128/apps]\nSize=128\n\n[256x256/apps]\nSize=256\n";
    save(icons / "48x48/apps/org.example.Paint.png", filledImage(48, 48, Qt::red));
    save(icons / "128x128/apps/org.example.Paint.png", filledImage(128, 128, Qt::green));
    save(icons / "256x256/apps/org.example.Paint.png", filledImage(256, 256, Qt::blue));
    save(root / "own/small.png", filledImage(48, 48, Qt::yellow));
    const auto applications = root / "share/applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "org.example.Paint.desktop") << "[Desktop Entry]\nType=Application\nName=Paint\nIcon=org.example.Paint\n";
    // The entries are read at the first lookup: an entry written after the set-up counts.
    IconImages::useDesktopEntries();
    std::ofstream(applications / "org.example.Small.desktop")
        << "[Desktop Entry]\nType=Application\nName=Small\nIcon=" << (root / "own/small.png").string() << "\n";
    const test::ScopedEnvironment environment({ { "HOME", root.path().string() },
        { "XDG_DATA_HOME", (root / "share").string() }, { "XDG_DATA_DIRS", (root / "none").string() } });

    // The 128 px picture, reduced to 64; one below 128 px as it is.
    const QImage paint = IconImages::appIcon("org.example.Paint");
    EXPECT_EQ(paint.size(), QSize(64, 64));
    EXPECT_EQ(paint.pixelColor(32, 32), QColor(Qt::green));
    const QImage small = IconImages::appIcon("org.example.Small");
    EXPECT_EQ(small.size(), QSize(48, 48));
    EXPECT_EQ(small.pixelColor(24, 24), QColor(Qt::yellow));
    IconImages::setAppIconName(nullptr);
}

TEST(IconDecoderTests, RefusesSvgAndHugeDeclaredImages)
{
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)";
    EXPECT_EQ(IconDecoder::image(Bytes(svg.begin(), svg.end())), std::nullopt);
    // A BMP header that declares 5000 × 10 pixels and carries none of them.
    Bytes bmp { 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0x88, 0x13, 0, 0, 10, 0, 0, 0, 1, 0, 24, 0 };
    bmp.resize(54, 0);
    EXPECT_EQ(IconDecoder::image(bmp), std::nullopt);
    EXPECT_TRUE(IconDecoder::image(pngOf(filledImage(8, 8, Qt::blue))));
}

TEST(AppSiteIconWidgetTests, TheGlobeFillsAnItemsSquareAndEightyFourPercentOfAContexts)
{
    const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
    const QColor background = QtTheme::color(ColorToken::windowBackground);
    AppSiteIconWidget item(IconPicture { IconPicture::Kind::site, "", 202, std::nullopt, 1 }, 100);
    const QImage full = test::grabbed(item);
    EXPECT_TRUE(test::near(full.pixelColor(50, 11), ink, 30));
    EXPECT_TRUE(test::near(full.pixelColor(50, 18), background));

    AppSiteIconWidget context(IconPicture::of(WorkEnvironment { "org.mozilla.firefox", std::nullopt, WorkEnvironment::Site { 202, {} } }), 100);
    const QImage smaller = test::grabbed(context);
    EXPECT_TRUE(test::near(smaller.pixelColor(50, 11), background));
    EXPECT_TRUE(test::near(smaller.pixelColor(50, 18), ink, 30));
}

TEST(AppSiteIconWidgetTests, APictureKeepsItsAspectInsideTheSquareAtTheGivenOpacity)
{
    AppSiteIconWidget icon(IconPicture { IconPicture::Kind::site, "", 303, pngOf(filledImage(100, 50, Qt::red)), 1 }, 64);
    icon.setDim(0.4);
    const QImage image = test::grabbed(icon);
    const QColor background = QtTheme::color(ColorToken::windowBackground);
    EXPECT_TRUE(test::near(image.pixelColor(32, 32), test::over(Qt::red, 0.4, background)));
    EXPECT_TRUE(test::near(image.pixelColor(32, 8), background)); // above the 64 × 32 picture
    EXPECT_TRUE(test::near(image.pixelColor(32, 20), test::over(Qt::red, 0.4, background)));
}

} // namespace
} // namespace quorvel

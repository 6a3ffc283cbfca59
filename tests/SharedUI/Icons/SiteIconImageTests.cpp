#include <gtest/gtest.h>

#include "IconSamples.hpp"
#include "SharedUI/Icons/IconDecoder.hpp"
#include "SharedUI/Icons/SiteIconImage.hpp"

namespace quorvel {
namespace {

QImage normalized(const Bytes& data)
{
    const auto png = SiteIconImage::normalizedPNG(data);
    if (!png)
        return {};
    QImage image;
    image.loadFromData(png->data(), static_cast<int>(png->size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(SiteIconImageTests, TakesTheIcoFrameNearestToSixtyFour)
{
    using test::filledImage;
    const QImage from48 = normalized(test::icoOf({ filledImage(16, 16, Qt::red), filledImage(32, 32, Qt::green), filledImage(48, 48, Qt::blue) }));
    ASSERT_EQ(from48.size(), QSize(64, 64));
    EXPECT_EQ(from48.pixelColor(32, 32), QColor(Qt::blue));
    EXPECT_EQ(from48.pixelColor(1, 1), QColor(Qt::blue)); // enlarged to fill the square

    const QImage from80 = normalized(test::icoOf({ filledImage(48, 48, Qt::blue), filledImage(80, 80, Qt::green) }));
    EXPECT_EQ(from80.pixelColor(32, 32), QColor(Qt::green));
}

TEST(SiteIconImageTests, CentresANonSquareIconOnTransparency)
{
    const QImage image = normalized(test::pngOf(test::filledImage(100, 50, Qt::red)));
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(32, 17), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(32, 14).alpha(), 0); // above the 64 × 32 picture
    EXPECT_EQ(image.pixelColor(32, 50).alpha(), 0);
}

TEST(SiteIconImageTests, NothingComesOfWhatCannotBeRead)
{
    EXPECT_EQ(SiteIconImage::normalizedPNG(Bytes { 'x', 'y' }), std::nullopt);
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)";
    EXPECT_EQ(SiteIconImage::normalizedPNG(Bytes(svg.begin(), svg.end())), std::nullopt);
}

} // namespace
} // namespace quorvel

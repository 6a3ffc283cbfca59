#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <QPainter>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Settings/SettingsIconRenderer.hpp"
#include "Quorvel/Settings/SettingsIconTile.hpp"
#include "Quorvel/Settings/SettingsTab.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Renderer = SettingsIconRenderer;

QImage coverage(int width, int height, const std::vector<std::vector<int>>& alphas)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = alphas[y][x];
            image.setPixel(x, y, qRgba(alpha, alpha, alpha, alpha));
        }
    }
    return image;
}

TEST(SettingsIconRendererTest, MeasuresTheInkWithSubPixelEdgesAndItsSharpness)
{
    // Two full columns between a half-covered one on the left and a quarter on the right; one
    // faint pixel under the threshold does not count as ink.
    const auto measured = Renderer::measure(coverage(6, 4,
        { { 0, 0, 0, 0, 0, 0 }, { 0, 128, 255, 255, 64, 0 }, { 0, 128, 255, 255, 64, 0 }, { 0, 0, 0, 0, 0, 5 } }));
    ASSERT_TRUE(measured);
    EXPECT_NEAR(measured->inkBox.left(), 2 - 128 / 255.0, 1e-9);
    EXPECT_NEAR(measured->inkBox.right(), 4 + 64 / 255.0, 1e-9);
    EXPECT_NEAR(measured->inkBox.top(), 1, 1e-9);
    EXPECT_NEAR(measured->inkBox.bottom(), 3, 1e-9);
    EXPECT_LT(measured->sharpness, 1);
    EXPECT_NEAR(Renderer::measure(coverage(3, 3, { { 0, 0, 0 }, { 0, 255, 0 }, { 0, 0, 0 } }))->sharpness, 1, 1e-9);
    EXPECT_FALSE(Renderer::measure(coverage(2, 2, { { 0, 7 }, { 0, 0 } })));
}

TEST(SettingsIconRendererTest, ChoosesTheSharpestCloseTrialElseTheClosest)
{
    const auto candidate = [](double sizeError, double sharpness, double centerError, int mark) {
        Renderer::Candidate made;
        made.sizeError = sizeError;
        made.sharpness = sharpness;
        made.centerError = centerError;
        made.glyph.origin = QPoint(mark, 0);
        return made;
    };
    struct Case {
        std::vector<Renderer::Candidate> candidates;
        int chosen;
    };
    const std::vector<Case> cases {
        { { candidate(0.1, 0.8, 0, 1), candidate(0.4, 0.9, 0, 2), candidate(0.6, 1.0, 0, 3) }, 2 },
        { { candidate(0.2, 0.9, 0.5, 1), candidate(0.3, 0.9, 0.2, 2) }, 2 }, // equal sharpness: better centred
        { { candidate(0.2, 0.9, 0.2, 1), candidate(0.3, 0.9, 0.2, 2) }, 1 }, // full tie: the earlier
        { { candidate(0.9, 1.0, 0, 1), candidate(0.7, 0.5, 0, 2), candidate(0.7, 0.9, 0, 3) }, 2 }, // none close
    };
    for (const auto& item : cases)
        EXPECT_EQ(Renderer::choose(item.candidates)->glyph.origin.x(), item.chosen);
    EXPECT_FALSE(Renderer::choose({}));
}

TEST(SettingsIconRendererTest, EveryTabSymbolFillsSevenTenthsOfItsTileCentredOnWholePixels)
{
    for (const SettingsTab tab : SettingsTabs::all) {
        const std::string symbol(SettingsTabs::symbol(tab));
        SCOPED_TRACE(symbol);
        const auto glyph = Renderer::glyph(symbol, 20, 2);
        ASSERT_TRUE(glyph);
        const auto ink = Renderer::measure(glyph->image);
        ASSERT_TRUE(ink);
        EXPECT_NEAR(std::max(ink->inkBox.width(), ink->inkBox.height()), 28, 0.5);
        EXPECT_LE(std::abs(glyph->origin.x() + ink->inkBox.center().x() - 20), 0.5);
        EXPECT_LE(std::abs(glyph->origin.y() + ink->inkBox.center().y() - 20), 0.5);
    }
}

TEST(SettingsIconRendererTest, CachesEachScaleApartAndNeverAnUnknownSymbol)
{
    const auto single = Renderer::glyph("bolt.fill", 20, 1);
    const auto twice = Renderer::glyph("bolt.fill", 20, 2);
    ASSERT_TRUE(single && twice);
    EXPECT_NE(single->image.size(), twice->image.size());
    EXPECT_EQ(Renderer::glyph("bolt.fill", 20, 1)->image.cacheKey(), single->image.cacheKey());
    EXPECT_EQ(Renderer::key("bolt.fill", 20, 1.5), "bolt.fill@20@1.5");

    const std::size_t before = Renderer::cachedCount();
    EXPECT_FALSE(Renderer::glyph("no.such.symbol", 20, 2));
    EXPECT_EQ(Renderer::cachedCount(), before);
}

TEST(SettingsIconRendererTest, WarmUpFillsTheCacheOffTheMainThreadAndKeepsWhatIsThere)
{
    const auto drawn = Renderer::glyph("cpu.fill", 24, 2);
    ASSERT_TRUE(drawn);
    const std::size_t before = Renderer::cachedCount();
    bool done = false;
    boost::asio::co_spawn(
        MainExecutor::get(),
        [&done]() -> boost::asio::awaitable<void> {
            std::vector<std::string> symbols { "cpu.fill", "water.waves", "no.such.symbol", "person.fill" };
            co_await Renderer::prewarm(std::move(symbols), 24, 2);
            done = true;
        },
        boost::asio::detached);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return done; }));
    EXPECT_EQ(Renderer::cachedCount(), before + 2);
    EXPECT_EQ(Renderer::glyph("cpu.fill", 24, 2)->image.cacheKey(), drawn->image.cacheKey());
}

TEST(SettingsIconTileTest, DrawsBodyRimAndShadowWithoutAGlyphForAnUnknownSymbol)
{
    const QColor tint(0, 122, 255);
    const SettingsIconTile tile("no.such.symbol", tint, 20);
    ASSERT_EQ(tile.padding(), 3);
    const QImage image = tile.image(2);
    ASSERT_EQ(image.size(), QSize(52, 52));

    // The middle of the body is the tint, lifted only by the faint top light.
    const QColor middle = image.pixelColor(26, 26);
    EXPECT_NEAR(middle.red(), tint.red(), 8);
    EXPECT_NEAR(middle.blue(), tint.blue(), 8);
    EXPECT_EQ(middle.alpha(), 255);
    // The rim lightens the edge inside the shape.
    EXPECT_GT(image.pixelColor(26, 7).red(), middle.red());
    // The shadow falls below the frame, not above it, and fades before the padding ends.
    EXPECT_GT(qAlpha(image.pixel(26, 47)), 0);
    EXPECT_EQ(qAlpha(image.pixel(26, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(26, 51)), 0);
}

TEST(SettingsIconTileTest, PlacesTheGlyphPixelForPixel)
{
    const SettingsIconTile tile("bolt.fill", QColor(Qt::black), 20);
    const QImage image = tile.image(2);
    const auto glyph = Renderer::glyph("bolt.fill", 20, 2);
    ASSERT_TRUE(glyph);
    // Wherever the glyph is fully opaque the tile shows pure white.
    int opaque = 0;
    for (int y = 0; y < glyph->image.height(); ++y) {
        for (int x = 0; x < glyph->image.width(); ++x) {
            if (qAlpha(glyph->image.pixel(x, y)) != 255)
                continue;
            ++opaque;
            EXPECT_EQ(image.pixelColor(6 + glyph->origin.x() + x, 6 + glyph->origin.y() + y), QColor(Qt::white));
        }
    }
    EXPECT_GT(opaque, 50);
}

} // namespace
} // namespace quorvel

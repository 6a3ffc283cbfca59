#include "Platform/Media/PixelImagePool.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace quorvel {
namespace {

TEST(PixelImagePoolTest, APictureLetGoIsTakenAgainWithItsMemoryAndOnlyKeptOnesWait)
{
    PixelImagePool pool(1);
    auto first = pool.take();
    EXPECT_TRUE(first->isEmpty());
    *first = PixelImage(64, 36);
    const std::uint8_t* memory = first->bgra.data();
    auto second = pool.take(); // the first is still held: a picture of its own
    *second = PixelImage(64, 36);
    EXPECT_NE(second->bgra.data(), memory);

    // Let go on another thread, as the quick judge does; only one of the two waits.
    std::thread([held = std::move(first)]() mutable { held.reset(); }).join();
    second.reset();
    const auto again = pool.take();
    EXPECT_EQ(again->bgra.data(), memory);
    EXPECT_EQ(again->width, 64);
    EXPECT_TRUE(pool.take()->isEmpty());
}

TEST(PixelImagePoolTest, APictureOutlivesItsPool)
{
    std::shared_ptr<PixelImage> image;
    {
        PixelImagePool pool(1);
        image = pool.take();
    }
    *image = PixelImage(8, 8);
    EXPECT_EQ(image->pixel(7, 7), 0xFF000000U);
    image.reset(); // freed, with no pool to go back to
}

} // namespace
} // namespace quorvel

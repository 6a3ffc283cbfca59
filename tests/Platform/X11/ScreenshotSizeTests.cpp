#include "Platform/X11/ScreenCapture.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ScreenshotSizeTest, Is1080HighWithAnEvenWidthScaledAlike)
{
    struct Case {
        int width, height;
        ScreenshotSize expected;
    };
    for (const Case& c : { Case { 1920, 1080, { 1920, 1080 } }, Case { 1440, 900, { 1728, 1080 } },
             Case { 2560, 1600, { 1728, 1080 } }, Case { 3024, 1964, { 1664, 1080 } }, Case { 1280, 1024, { 1350, 1080 } },
             Case { 0, 1080, {} } })
        EXPECT_EQ(ScreenshotSize::forDisplay(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

} // namespace
} // namespace quorvel

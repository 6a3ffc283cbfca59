#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QuorvelHelper/Monitor/ContextMonitorWindowFrame.hpp"

namespace quorvel {
namespace {

TEST(ContextMonitorWindowFrameTest, TheSavedSizeWithinTheLimitsCentredOnTheAvailableArea)
{
    using Saved = std::optional<std::pair<double, double>>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Rect laptop { 0, 25, 1440, 875 };
    const Rect small { 100, 0, 700, 400 };
    const std::vector<std::tuple<Saved, Rect, Rect>> cases {
        { std::nullopt, laptop, { 240, 182.5, 960, 560 } },
        { Saved({ 500, 300 }), laptop, { 360, 242.5, 720, 440 } },
        { Saved({ 3000, 2000 }), { 0, 0, 1512, 944 }, { 0, 0, 1512, 944 } },
        { Saved({ 1000, 600 }), laptop, { 220, 162.5, 1000, 600 } },
        { Saved({ nan, 600 }), laptop, { 240, 182.5, 960, 560 } },
        { Saved({ 1000, infinity }), laptop, { 240, 182.5, 960, 560 } },
        { Saved({ -5, 600 }), laptop, { 240, 182.5, 960, 560 } },
        { std::nullopt, small, small }, // a screen smaller than the minimum gives its whole area
    };
    for (const auto& [saved, available, frame] : cases)
        EXPECT_EQ(ContextMonitorWindowFrame::frame(saved, available), frame) << (saved ? saved->first : 0);
}

} // namespace
} // namespace quorvel

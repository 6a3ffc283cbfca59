#include "ContextCore/Analysis/SegmentBatching.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using SegmentBatching::Segment;

// Segments of `frames` frames at one frame a second, each starting `pause` seconds after the
// one before ended.
std::vector<Segment> segments(int count, int frames, double pause)
{
    std::vector<Segment> result;
    double start = 0;
    for (int index = 0; index < count; ++index) {
        result.push_back({ "segment-" + std::to_string(index) + ".mp4", Date(start), Date(start + frames - 1), frames });
        start += frames - 1 + pause;
    }
    return result;
}

std::vector<std::vector<std::string>> paths(const std::vector<SegmentBatching::Batch>& batches)
{
    std::vector<std::vector<std::string>> result;
    for (const auto& batch : batches) {
        result.emplace_back();
        for (const Segment& segment : batch)
            result.back().push_back(segment.path);
    }
    return result;
}

TEST(SegmentBatchingTest, BatchesCloseOnceTheyHoldAMinute)
{
    using Paths = std::vector<std::vector<std::string>>;
    EXPECT_TRUE(SegmentBatching::batches({}, 1).empty());
    EXPECT_EQ(paths(SegmentBatching::batches(segments(3, 30, 10), 1)),
        (Paths { { "segment-0.mp4", "segment-1.mp4" }, { "segment-2.mp4" } }));
    EXPECT_EQ(paths(SegmentBatching::batches(segments(3, 40, 10), 1)),
        (Paths { { "segment-0.mp4", "segment-1.mp4" }, { "segment-2.mp4" } }));
    // At two seconds a frame, 20 frames are 40 s: two segments make a batch.
    EXPECT_EQ(paths(SegmentBatching::batches(segments(4, 20, 10), 2)),
        (Paths { { "segment-0.mp4", "segment-1.mp4" }, { "segment-2.mp4", "segment-3.mp4" } }));
}

TEST(SegmentBatchingTest, PausesOfMoreThanTwoMinutesStartANewBatch)
{
    EXPECT_EQ(SegmentBatching::batches(segments(2, 10, 120), 1).size(), 1u);
    EXPECT_EQ(SegmentBatching::batches(segments(2, 10, 121), 1).size(), 2u);
    // A segment that starts before the previous one ended.
    EXPECT_EQ(SegmentBatching::batches(segments(2, 10, -1), 1).size(), 2u);

    const auto batch = segments(1, 10, 0);
    EXPECT_TRUE(SegmentBatching::canAppend(batch, Date(9)));
    EXPECT_TRUE(SegmentBatching::canAppend(batch, Date(129)));
    EXPECT_FALSE(SegmentBatching::canAppend(batch, Date(130)));
    EXPECT_FALSE(SegmentBatching::canAppend(batch, Date(8)));
    EXPECT_FALSE(SegmentBatching::canAppend({}, Date(9)));
    EXPECT_TRUE(SegmentBatching::isUnderMinute(segments(1, 59, 0), 1));
    EXPECT_FALSE(SegmentBatching::isUnderMinute(segments(1, 30, 0), 2));
    EXPECT_TRUE(SegmentBatching::isUnderMinute({}, 2));
}

} // namespace
} // namespace quorvel

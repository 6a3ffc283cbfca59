#include "ContextCore/Analysis/FrameSelection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quorvel {
namespace {

using namespace FrameSelection;

constexpr double start = 1'700'000'000;

Bytes filled(std::uint8_t value, std::size_t length = 100)
{
    return Bytes(length, value);
}

Frame frame(double seconds, Bytes thumbnail)
{
    return { Date(start + seconds), std::move(thumbnail) };
}

Line image(int number, double seconds)
{
    return { Line::Image { number, Date(start + seconds) } };
}
Line same(double seconds, int number)
{
    return { Line::SameScreen { Date(start + seconds), number } };
}
Line notAttached(double seconds)
{
    return { Line::NotAttached { Date(start + seconds) } };
}

TEST(FrameSelection, DifferenceIsTheMeanAbsoluteDifference)
{
    EXPECT_EQ(difference(Bytes { 0, 10, 255 }, Bytes { 10, 0, 250 }), 25.0 / 3);
    EXPECT_EQ(difference(filled(7), filled(7)), 0);
    EXPECT_EQ(difference(Bytes {}, Bytes {}), 255);
    EXPECT_EQ(difference(filled(0, 3), filled(0, 4)), 255);
}

TEST(FrameSelection, LimitIsAboutOneImagePerMinute)
{
    EXPECT_EQ(limit(Date(start), Date(start + 90), 10), 2);
    EXPECT_EQ(limit(Date(start), Date(start + 20), 5), 1);
    EXPECT_EQ(limit(Date(start), Date(start + 600), 10), 10);
    EXPECT_EQ(limit(Date(start), Date(start + 50), 10), 1);
    EXPECT_EQ(limit(Date(start), Date(start + 80), 10), 2); // a minute and a half rounds up
}

TEST(FrameSelection, NoFramesAndOneFrame)
{
    EXPECT_EQ(select({}, 10, changeThreshold), Result {});
    const std::vector frames { frame(0, filled(3)) };
    EXPECT_EQ(select(frames, 10, changeThreshold), (Result { { 0 }, { image(1, 0) } }));
}

TEST(FrameSelection, UnchangedScreenIsCoveredEveryThreeMinutes)
{
    std::vector<Frame> frames;
    for (int step = 0; step <= 60; ++step)
        frames.push_back(frame(step * 10.0, filled(40)));
    const Result result = select(frames, 10, changeThreshold);
    EXPECT_EQ(result.picks, (std::vector<std::size_t> { 0, 18, 36, 54 }));
    EXPECT_EQ(result.lines, (std::vector { image(1, 0), image(2, 180), image(3, 360), image(4, 540) }));
}

TEST(FrameSelection, ThresholdIsInclusive)
{
    // Frame 2 changed from frame 1; it is 10 away from the first frame's screen.
    Bytes tenAway = filled(10);
    std::vector frames { frame(0, filled(0)), frame(60, filled(50)), frame(120, tenAway) };
    EXPECT_EQ(
        select(frames, 10, changeThreshold), (Result { { 0, 2 }, { image(1, 0), notAttached(60), image(2, 120) } }))
        << "a new third candidate, and the limit of 2 drops the weaker of the closest pair";

    // 9.99 away: the same screen as image 1.
    Bytes nearlyTenAway = filled(10);
    nearlyTenAway[0] = 9;
    frames[2] = frame(120, nearlyTenAway);
    EXPECT_EQ(select(frames, 10, changeThreshold), (Result { { 0, 1 }, { image(1, 0), image(2, 60), same(120, 1) } }));
}

TEST(FrameSelection, ThumbnailOfAnotherSizeIsANewScreen)
{
    const std::vector frames { frame(0, filled(0)), frame(120, filled(0, 50)), frame(240, Bytes {}) };
    EXPECT_EQ(select(frames, 10, changeThreshold).picks, (std::vector<std::size_t> { 0, 1, 2 }));
}

TEST(FrameSelection, CloseNewCandidatesKeepTheStrongest)
{
    // New screens at 100 s (change 100) and 115 s (change 50): merged into the first.
    std::vector frames { frame(0, filled(0)), frame(100, filled(100)), frame(115, filled(150)),
        frame(300, filled(150)) };
    auto result = select(frames, 10, changeThreshold);
    EXPECT_EQ(result.picks, (std::vector<std::size_t> { 0, 1, 3 }));
    EXPECT_EQ(result.lines, (std::vector { image(1, 0), image(2, 100), notAttached(115), image(3, 300) }));

    // 15.5 s apart both stay.
    frames[2] = frame(115.5, filled(150));
    result = select(frames, 10, changeThreshold);
    EXPECT_EQ(result.picks, (std::vector<std::size_t> { 0, 1, 2, 3 }));

    // A stronger later change replaces the earlier one; of equal changes the earlier stays.
    frames[2] = frame(110, filled(250));
    EXPECT_EQ(select(frames, 10, changeThreshold).picks, (std::vector<std::size_t> { 0, 2, 3 }));
    frames[2] = frame(110, filled(200));
    EXPECT_EQ(select(frames, 10, changeThreshold).picks, (std::vector<std::size_t> { 0, 1, 3 }));
}

TEST(FrameSelection, RepeatOfADroppedCandidateIsNotAttached)
{
    // Frame 2 is merged into frame 1; frames 3 and 4 return to the screens of frames 1 and 2.
    const std::vector frames { frame(0, filled(0)), frame(100, filled(100)), frame(110, filled(150)),
        frame(200, filled(100)), frame(210, filled(150)) };
    const Result result = select(frames, 10, changeThreshold);
    EXPECT_EQ(result.picks, (std::vector<std::size_t> { 0, 1 }));
    EXPECT_EQ(
        result.lines, (std::vector { image(1, 0), image(2, 100), notAttached(110), same(200, 2), notAttached(210) }));
}

TEST(FrameSelection, LimitRemovesTheWeakerOfTheClosestPair)
{
    // Four screens in 90 s (limit 2). The closest pair is (30 s, 50 s), of which 50 s changed
    // less; then the closest is (0 s, 30 s), where only 30 s may go.
    const std::vector frames { frame(0, filled(0)), frame(30, filled(200)), frame(50, filled(160)),
        frame(80, filled(60)) };
    const Result result = select(frames, 10, changeThreshold);
    EXPECT_EQ(result.picks, (std::vector<std::size_t> { 0, 3 }));
    EXPECT_EQ(result.lines, (std::vector { image(1, 0), notAttached(30), notAttached(50), image(2, 80) }));
}

TEST(FrameSelection, CandidateScanJudgesEachFrameByTheOnesBefore)
{
    const std::vector frames { frame(0, filled(0)), frame(100, filled(100)), frame(110, filled(150)),
        frame(200, filled(100)), frame(210, filled(150)), frame(400, filled(150)) };
    const std::vector<CandidateScan::Step> expected {
        { Candidate { 0, std::numeric_limits<double>::infinity(), Kind::first }, std::nullopt },
        { Candidate { 1, 100, Kind::newScreen }, std::nullopt }, { Candidate { 2, 50, Kind::newScreen }, std::nullopt },
        { std::nullopt, 1 }, // back to the screen of frame 1
        { std::nullopt, 2 },
        { Candidate { 5, 0, Kind::cover }, std::nullopt }, // unchanged, 290 s after the last candidate
    };
    CandidateScan scan(changeThreshold);
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const CandidateScan::Step step = scan.add(frames[index]);
        EXPECT_EQ(step.candidate, expected[index].candidate) << "frame " << index;
        EXPECT_EQ(step.repeats, expected[index].repeats) << "frame " << index;
        if (step.candidate)
            candidates.push_back(index);
    }
    for (const std::size_t pick : select(frames, 10, changeThreshold).picks)
        EXPECT_TRUE(std::ranges::find(candidates, pick) != candidates.end()) << "pick " << pick;
}

TEST(FrameSelection, LineTexts)
{
    const AppCalendar calendar("en_US", "UTC");
    const Date time(1'700'000'000 + 5); // 22:13:25 UTC
    EXPECT_EQ((Line { Line::Image { 2, time } }).text(calendar), "Image 2: 22:13:25");
    EXPECT_EQ((Line { Line::SameScreen { time, 1 } }).text(calendar), "22:13:25: same screen as image 1");
    EXPECT_EQ((Line { Line::NotAttached { time } }).text(calendar), "22:13:25: screen changed but no image attached");
    EXPECT_EQ((Line { Line::SameScreen { time, 1 } }).time(), time);
}

} // namespace
} // namespace quorvel

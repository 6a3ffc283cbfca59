#include "ContextCore/Day/WindowTitleUsage.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"

namespace quorvel {
namespace {

using test::span;
using testing::ElementsAre;
using testing::IsEmpty;
using WindowTitleUsage::Entry;
using WindowTitleUsage::Frame;

Frame titledFrame(double time, std::optional<std::string> title)
{
    return { Date(time), std::move(title) };
}
Entry entry(std::string title, double seconds, double firstTime)
{
    return { std::move(title), seconds, Date(firstTime) };
}
TEST(WindowTitleUsageTest, TitlesAreTrimmedAndCaseSensitive)
{
    EXPECT_THAT(WindowTitleUsage::entries({}, span(0, 100), 120), IsEmpty());
    const std::vector<Frame> frames { titledFrame(0, "  Notes\n"), titledFrame(10, "Notes"), titledFrame(20, "notes"),
        titledFrame(30, "   "), titledFrame(40, std::nullopt), titledFrame(50, "Cafe\u0301"), titledFrame(55, "Café"),
        titledFrame(60, "End") };
    EXPECT_THAT(WindowTitleUsage::entries(frames, span(0, 60), 120),
        ElementsAre(entry("Notes", 20, 0), entry("notes", 10, 20), entry("Cafe\u0301", 10, 50)));
    EXPECT_THAT(WindowTitleUsage::entries(frames, span(200, 300), 120), IsEmpty());
}

TEST(WindowTitleUsageTest, GapsBoundsAndFramesOfOneMoment)
{
    const std::vector<Frame> frames { titledFrame(0, "A"), titledFrame(0, "B"), titledFrame(100, "C"),
        titledFrame(300, "D"), titledFrame(310, "E") };
    EXPECT_THAT(WindowTitleUsage::entries(frames, span(0, 1000), 120),
        ElementsAre(entry("B", 100, 0), entry("D", 10, 300), entry("A", 0, 0), entry("C", 0, 100), entry("E", 0, 310)));
    // A frame at the span's end does not count; one whose next frame lies past the end counts up to it.
    EXPECT_THAT(WindowTitleUsage::entries(frames, span(0, 50), 120), ElementsAre(entry("B", 50, 0), entry("A", 0, 0)));
    EXPECT_THAT(WindowTitleUsage::entries(frames, span(100, 300), 120), ElementsAre(entry("C", 0, 100)));
}

TEST(WindowTitleUsageTest, SortOrder)
{
    std::vector<Entry> entries { entry("b", 5, 1), entry("a", 5, 1), entry("Z", 5, 1), entry("c", 5, 0), entry("d", 9, 3) };
    WindowTitleUsage::sortEntries(entries);
    EXPECT_THAT(entries, ElementsAre(entry("d", 9, 3), entry("c", 5, 0), entry("Z", 5, 1), entry("a", 5, 1), entry("b", 5, 1)));
}

} // namespace
} // namespace quorvel

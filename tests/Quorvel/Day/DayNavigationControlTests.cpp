#include "Quorvel/Day/DayNavigationControl.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Segment = DayNavigationControl::Segment;

class DayNavigationControlTest : public testing::Test {
protected:
    DayNavigationControl control { "Now", [this](UsageEvent::Control click) { clicks.push_back(click); },
        { [this] { calls.push_back("previous"); }, [this] { calls.push_back("now"); },
            [this] { calls.push_back("next"); } } };
    std::vector<UsageEvent::Control> clicks;
    std::vector<std::string> calls;
};

TEST_F(DayNavigationControlTest, EachButtonRecordsItsClickThenCallsOneAction)
{
    EXPECT_EQ(DayNavigationControl::size().width, 150);
    const struct {
        Point point;
        UsageEvent::Control click;
        std::string call;
    } cases[] = {
        { { 20, 18 }, UsageEvent::Control::dayPrevious, "previous" },
        { { 60, 18 }, UsageEvent::Control::dayNext, "next" },
        { { 140, 18 }, UsageEvent::Control::dayNow, "now" },
    };
    for (const auto& c : cases) {
        clicks.clear();
        calls.clear();
        control.press(c.point);
        control.release(c.point);
        EXPECT_EQ(clicks, std::vector<UsageEvent::Control> { c.click });
        EXPECT_EQ(calls, std::vector<std::string> { c.call });
    }
    // The gap between the capsules and a release away from the pressed button do nothing.
    calls.clear();
    control.press({ 84, 18 });
    control.release({ 84, 18 });
    control.press({ 20, 18 });
    control.release({ 60, 18 });
    EXPECT_TRUE(calls.empty());
}

TEST_F(DayNavigationControlTest, HeldFillWinsOverHover)
{
    EXPECT_TRUE(control.hover(Point { 20, 10 }));
    EXPECT_FALSE(control.hover(Point { 21, 11 }));
    EXPECT_EQ(control.fillOpacity(Segment::previous), 0.08);
    control.press({ 20, 10 });
    EXPECT_EQ(control.fillOpacity(Segment::previous), 0.16);
    EXPECT_EQ(control.fillOpacity(Segment::next), 0);
    control.release({ 20, 10 });
    EXPECT_EQ(control.fillOpacity(Segment::previous), 0.08);
    EXPECT_TRUE(control.hover(std::nullopt));
    EXPECT_EQ(control.fillOpacity(Segment::previous), 0);
}

// The chevrons are named in the language the control was built for; the middle button by its title.
TEST_F(DayNavigationControlTest, TheChevronsAreNamedInTheAppLanguage)
{
    const struct {
        AppLanguage::Resolved language;
        Segment segment;
        std::string label;
    } cases[] = {
        { AppLanguage::Resolved::english, Segment::previous, "Previous Day" },
        { AppLanguage::Resolved::english, Segment::next, "Next Day" },
        { AppLanguage::Resolved::english, Segment::now, "Today" },
        { AppLanguage::Resolved::korean, Segment::previous, "이전 날" },
        { AppLanguage::Resolved::korean, Segment::next, "다음 날" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayNavigationControl("Today", {}, {}, c.language).accessibilityLabel(c.segment), c.label);
}

} // namespace
} // namespace quorvel

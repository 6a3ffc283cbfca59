#include "Quorvel/Sidebar/SidebarRows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestLanguage.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;
using Fill = SidebarRows::Fill;
using testing::ElementsAre;

using test::english;
constexpr double width = 200;

Point middleOf(const SidebarRows& rows, std::size_t index)
{
    const Rect frame = rows.rowFrame(index, width);
    return { frame.x + frame.width / 2, frame.y + frame.height / 2 };
}

TEST(SidebarRows, SectionRowsMarkTheSelectionAndEveryClickIsRecordedBeforeItSelects)
{
    std::vector<std::string> log;
    auto rows = SidebarRows::sections(
        MainSection::stats, english, [&](Control control) { log.push_back(std::string(rawValue(control))); },
        [&](MainSection section) { log.push_back(section == MainSection::stats ? "stats" : "timeline"); });
    ASSERT_EQ(rows.rows().size(), 2u);
    EXPECT_EQ(rows.rows()[0].title, "Timeline");
    EXPECT_EQ(rows.rows()[0].symbol, "calendar.day.timeline.left");
    EXPECT_EQ(rows.rows()[1].symbol, "chart.bar.fill");
    EXPECT_FALSE(rows.rows()[0].isSelected);
    EXPECT_TRUE(rows.rows()[1].isSelected);

    EXPECT_TRUE(rows.click(middleOf(rows, 0), width));
    EXPECT_TRUE(rows.click(middleOf(rows, 1), width)); // the selected section again
    EXPECT_FALSE(rows.click({ 2, 5 }, width)); // the stack's padding
    EXPECT_THAT(log, ElementsAre("section_timeline", "timeline", "section_stats", "stats"));
}

TEST(SidebarRows, FooterShowsTheUpdateRowOnlyWithAVersion)
{
    int settings = 0;
    int updates = 0;
    std::vector<Control> clicks;
    const auto track = [&](Control control) { clicks.push_back(control); };
    auto plain = SidebarRows::footer(
        std::nullopt, english, track, [&] { ++updates; }, [&] { ++settings; });
    ASSERT_EQ(plain.rows().size(), 1u);
    EXPECT_EQ(plain.rows()[0].symbol, "gearshape");
    EXPECT_EQ(plain.height(), 30);

    auto withUpdate = SidebarRows::footer(
        std::string("2.4.1"), english, track, [&] { ++updates; }, [&] { ++settings; });
    ASSERT_EQ(withUpdate.rows().size(), 2u);
    EXPECT_EQ(withUpdate.rows()[0].symbol, "arrow.up.circle");
    EXPECT_EQ(withUpdate.rows()[0].trailing, "2.4.1");
    EXPECT_EQ(withUpdate.height(), 62);
    EXPECT_FALSE(withUpdate.rows()[0].isSelected || withUpdate.rows()[1].isSelected);

    withUpdate.click(middleOf(withUpdate, 0), width);
    withUpdate.click(middleOf(withUpdate, 1), width);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_THAT(clicks, ElementsAre(Control::sidebarUpdate, Control::sidebarSettings));

    // Without an updater the update row records its click and does nothing more.
    auto noUpdater = SidebarRows::footer(std::string("2.4.1"), english, track, nullptr, [&] { ++settings; });
    noUpdater.click(middleOf(noUpdater, 0), width);
    EXPECT_EQ(clicks.back(), Control::sidebarUpdate);
    EXPECT_EQ(settings, 1);
}

TEST(SidebarRows, SelectionTintWinsOverTheHoverTint)
{
    auto rows = SidebarRows::sections(MainSection::timeline, english, nullptr, nullptr);
    EXPECT_THAT(std::vector<Fill>({ rows.fill(0), rows.fill(1) }), ElementsAre(Fill::selected, Fill::none));
    EXPECT_TRUE(rows.hover(middleOf(rows, 1), width));
    EXPECT_FALSE(rows.hover(middleOf(rows, 1), width));
    EXPECT_EQ(rows.fill(1), Fill::hovered);
    rows.hover(middleOf(rows, 0), width);
    EXPECT_THAT(std::vector<Fill>({ rows.fill(0), rows.fill(1) }), ElementsAre(Fill::selected, Fill::none));
    EXPECT_TRUE(rows.hover(std::nullopt, width));
    EXPECT_EQ(rows.hovered(), std::nullopt);
}

} // namespace
} // namespace quorvel

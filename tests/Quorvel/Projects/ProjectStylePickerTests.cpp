#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Projects/ProjectStylePicker.hpp"

namespace quorvel {
namespace {

struct Owner {
    ProjectColor color = ProjectColor::teal;
    std::string icon = "book.fill";
    int writes = 0;

    ProjectStylePicker picker()
    {
        return ProjectStylePicker({ [this] { return color; },
                                      [this](ProjectColor chosen) {
                                          color = chosen;
                                          ++writes;
                                      },
                                      [this] { return icon; },
                                      [this](std::string chosen) {
                                          icon = std::move(chosen);
                                          ++writes;
                                      } },
            AppLanguage::Resolved::english);
    }
};

std::vector<ProjectColor> ringed(const ProjectStylePicker& picker)
{
    std::vector<ProjectColor> selected;
    for (const auto& cell : picker.colorCells()) {
        if (cell.isSelected)
            selected.push_back(cell.color);
    }
    return selected;
}

std::vector<std::string> chosenIcons(const ProjectStylePicker& picker)
{
    std::vector<std::string> selected;
    for (const auto& cell : picker.iconCells()) {
        if (cell.isSelected)
            selected.push_back(cell.symbol);
    }
    return selected;
}

TEST(ProjectStylePickerTest, RingsOnlyTheBoundColourAndShowsTheChosenIconOnACircleOfIt)
{
    Owner owner;
    const ProjectStylePicker picker = owner.picker();
    const auto colors = picker.colorCells();
    ASSERT_EQ(colors.size(), 12U);
    EXPECT_EQ(colors.front().color, ProjectColor::red);
    EXPECT_EQ(colors.back().color, ProjectColor::brown);
    EXPECT_EQ(colors[5].accessibleName, "Teal");
    EXPECT_EQ(ringed(picker), std::vector { ProjectColor::teal });
    EXPECT_EQ(picker.iconCells().size(), 30U);
    EXPECT_EQ(chosenIcons(picker), std::vector<std::string> { "book.fill" });

    picker.pressColor(ProjectColor::pink);
    EXPECT_EQ(owner.color, ProjectColor::pink);
    EXPECT_EQ(ringed(picker), std::vector { ProjectColor::pink });
    const auto icons = picker.iconCells();
    const auto book = std::ranges::find(icons, std::string("book.fill"), &ProjectStylePicker::IconCell::symbol);
    EXPECT_EQ(book->circle, (ProjectIconCircle { "book.fill", ProjectColor::pink, 30 }));

    picker.pressIcon("globe");
    EXPECT_EQ(owner.icon, "globe");
    EXPECT_EQ(chosenIcons(picker), std::vector<std::string> { "globe" });

    picker.pressIcon("globe"); // the chosen cell again writes the same value
    EXPECT_EQ(owner.icon, "globe");
    EXPECT_EQ(owner.writes, 3);
}

TEST(ProjectStylePickerTest, AnIconOutsideTheListMarksNoCellWhileItsCircleDrawsTheFolder)
{
    Owner owner;
    owner.icon = "rocket.fill";
    EXPECT_TRUE(chosenIcons(owner.picker()).empty());
    EXPECT_EQ((ProjectIconCircle { "rocket.fill", ProjectColor::blue, 28 }).symbol(), "folder.fill");
    EXPECT_EQ((ProjectIconCircle { "leaf.fill", ProjectColor::blue, 28 }).symbol(), "leaf.fill");
}

TEST(ProjectIconCircleTest, DrawsADarkGlyphOnLightColoursAndSizesItToTheCircle)
{
    const Rgba dark { 0, 0, 0, 0.8 };
    const Rgba white { 255, 255, 255, 1 };
    for (const auto& entry : rawValueTable(ProjectColor {})) {
        const bool light = entry.value == ProjectColor::yellow || entry.value == ProjectColor::mint
            || entry.value == ProjectColor::cyan;
        EXPECT_EQ((ProjectIconCircle { "star.fill", entry.value, 28 }).glyphColor(), light ? dark : white) << entry.raw;
    }
    const struct {
        double size;
        double glyph;
    } sizes[] { { 28, 12.6 }, { 22, 9.9 }, { 30, 13.5 } };
    for (const auto& [size, glyph] : sizes)
        EXPECT_DOUBLE_EQ((ProjectIconCircle { "star.fill", ProjectColor::red, size }).glyphPointSize(), glyph) << size;
}

// The keys' moves in a grid of two rows of six: along it across the rows, a row up or down, to
// either end, and nowhere past an edge.
TEST(ProjectStylePickerTest, TheKeysMoveWithinTheGridAndStopAtItsEdges)
{
    using Move = ProjectStylePicker::Move;
    struct Case {
        std::size_t from;
        Move move;
        std::size_t to;
    };
    const Case cases[] = {
        { 0, Move::forward, 1 },
        { 5, Move::forward, 6 },
        { 6, Move::back, 5 },
        { 11, Move::forward, 11 },
        { 0, Move::back, 0 },
        { 2, Move::down, 8 },
        { 8, Move::up, 2 },
        { 2, Move::up, 2 },
        { 8, Move::down, 8 },
        { 7, Move::first, 0 },
        { 3, Move::last, 11 },
    };
    for (const auto& [from, move, to] : cases)
        EXPECT_EQ(ProjectStylePicker::moved(from, 12, move), to) << from << " by move " << static_cast<int>(move);
}

// The Tab stop is the chosen cell, or the first when the icon is none of the grid's.
TEST(ProjectStylePickerTest, TheChosenCellIsTheGridsTabStop)
{
    Owner owner;
    const ProjectStylePicker picker = owner.picker();
    EXPECT_EQ(ProjectStylePicker::tabStop(picker.colorCells()), 5U); // teal
    EXPECT_EQ(ProjectStylePicker::tabStop(picker.iconCells()), 7U); // book.fill
    owner.icon = "rocket.fill";
    EXPECT_EQ(ProjectStylePicker::tabStop(picker.iconCells()), 0U);
}

} // namespace
} // namespace quorvel

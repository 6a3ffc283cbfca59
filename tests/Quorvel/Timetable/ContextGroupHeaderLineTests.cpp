#include "Quorvel/Timetable/ContextGroupHeaderLine.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Picker = ContextGroupHeaderLine::Picker;

ContextRowPlacement::Header header(std::optional<bool> isExpanded, std::optional<ContextRowGroup> sortGroup)
{
    return { .title = "Closed", .count = 5, .y = 100, .isExpanded = isExpanded, .sortGroup = sortGroup };
}

// In a 240-point column the title (50) and the count (10) leave the picker 240 - 14 - 50 - 4 -
// 8 - 10 - 12 = 142 points, less the chevron's 14 on a collapsible header.
TEST(ContextGroupHeaderLineTest, ThePickerShowsItsTitleWhereItFitsAndItsSymbolElsewhere)
{
    const ContextGroupHeaderLine::Widths widths { .title = 50, .count = 10, .fullPicker = 120, .compactPicker = 22 };
    const struct {
        double columnWidth;
        std::optional<bool> isExpanded;
        double fullPicker;
        Picker picker;
    } cases[] = {
        { 240, std::nullopt, 120, Picker::full },
        { 240, std::nullopt, 142, Picker::full },
        { 240, std::nullopt, 143, Picker::compact },
        { 240, true, 128, Picker::full }, // the chevron takes its 14
        { 240, true, 129, Picker::compact },
        { 400, true, 200, Picker::full },
    };
    for (const auto& c : cases) {
        auto sized = widths;
        sized.fullPicker = c.fullPicker;
        const auto line = ContextGroupHeaderLine::make(header(c.isExpanded, ContextRowGroup::closed), c.columnWidth, sized);
        EXPECT_EQ(line.picker, c.picker) << c.columnWidth << " wide, picker " << c.fullPicker;
        ASSERT_TRUE(line.pickerFrame);
        EXPECT_EQ(line.pickerFrame->x, 14 + 50 + 4);
        EXPECT_EQ(line.pickerFrame->width, c.picker == Picker::full ? c.fullPicker : 22);
    }
    const auto plain = ContextGroupHeaderLine::make(header(std::nullopt, std::nullopt), 240, widths);
    EXPECT_EQ(plain.picker, Picker::none);
    EXPECT_FALSE(plain.pickerFrame);
    EXPECT_EQ(plain.count.maxX(), 240 - 12);
}

// The title and the count take no clicks of their own: on a collapsible header a click anywhere
// but on the picker toggles the group; elsewhere nothing does.
TEST(ContextGroupHeaderLineTest, ACollapsibleHeaderTogglesEverywhereButOnItsPicker)
{
    const ContextGroupHeaderLine::Widths widths { .title = 50, .count = 10, .fullPicker = 100, .compactPicker = 22 };
    const auto line = ContextGroupHeaderLine::make(header(true, ContextRowGroup::closed), 240, widths);
    const Rect picker = *line.pickerFrame;
    EXPECT_TRUE(line.togglesAt({ 20, 115 })); // the title
    EXPECT_TRUE(line.togglesAt({ 220, 115 })); // the count and the chevron
    EXPECT_TRUE(line.togglesAt({ 2, 101 }));
    EXPECT_FALSE(line.togglesAt({ picker.x + 5, picker.y + 5 }));
    EXPECT_FALSE(line.togglesAt({ 20, 126 })); // below the header
    const auto past = ContextGroupHeaderLine::make(header(std::nullopt, ContextRowGroup::closed), 240, widths);
    EXPECT_FALSE(past.togglesAt({ 20, 115 })); // a past day's closed group does not collapse
}

} // namespace
} // namespace quorvel

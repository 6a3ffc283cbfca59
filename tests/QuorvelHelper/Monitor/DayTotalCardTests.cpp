#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCard.hpp"
#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "QuorvelHelper/Monitor/DayTotalBand.hpp"

namespace quorvel {
namespace {

using TotalKind = DayTotal::Kind;
using Slices = std::vector<DayTotal::Slice>;

TEST(DayTotalBandTest, SegmentsShareTheWidthLessOnePointPerGap)
{
    const Slices slices { { TotalKind::productive, 300 }, { TotalKind::overBudget, 0 }, { TotalKind::unproductive, 100 },
        { TotalKind::remaining, 600 } };
    EXPECT_EQ(DayTotalBand::segmentWidths(slices, 102), (std::vector<double> { 30, 10, 60 }));
    EXPECT_EQ(DayTotalBand::segmentWidths(slices, 1), (std::vector<double> { 0, 0, 0 }));
    EXPECT_EQ(DayTotalBand::segmentWidths(Slices { { TotalKind::other, 5 } }, 80), (std::vector<double> { 80 }));
    EXPECT_EQ(DayTotalBand::segmentWidths(Slices { { TotalKind::other, 0 } }, 80), (std::vector<double> {}));
}

TEST(DayTotalBandTest, TheHoveredKindSwitchesAtAGapsMidpoint)
{
    const Slices slices { { TotalKind::productive, 300 }, { TotalKind::overBudget, 0 }, { TotalKind::unproductive, 100 },
        { TotalKind::remaining, 600 } };
    const std::vector<double> widths { 30, 10, 60 };
    const std::vector<std::pair<double, std::optional<TotalKind>>> cases {
        { 0, TotalKind::productive }, { 30.4, TotalKind::productive }, { 30.5, TotalKind::unproductive },
        { 41.4, TotalKind::unproductive }, { 41.5, TotalKind::remaining }, { 500, TotalKind::remaining },
    };
    for (const auto& [x, kind] : cases)
        EXPECT_EQ(DayTotalBand::hoveredKind(slices, x, widths), kind) << x;
    EXPECT_EQ(DayTotalBand::hoveredKind(Slices { { TotalKind::productive, 0 } }, 5, {}), std::nullopt);
}

TEST(ContextMonitorDayTotalCardTest, DurationsAndShares)
{
    const auto english = AppLanguage::Resolved::english;
    EXPECT_EQ(ContextMonitorDayTotalCard::durationText(20, english), CalendarDates::durationText(20, english));
    EXPECT_NE(ContextMonitorDayTotalCard::durationText(20, english), ContextMonitorDayTotalCard::durationText(0, english));
    EXPECT_EQ(ContextMonitorDayTotalCard::durationText(0, english), FlowBarTotals::durationText(0, english));

    const Slices twenty { { TotalKind::productive, 0 }, { TotalKind::overBudget, 20 } };
    EXPECT_EQ(ContextMonitorDayTotalCard::productiveTotalText(twenty, english), FlowBarTotals::durationText(0, english));
    const Slices thirty { { TotalKind::productive, 10 }, { TotalKind::overBudget, 20 } };
    EXPECT_EQ(ContextMonitorDayTotalCard::productiveTotalText(thirty, english), FlowBarTotals::durationText(60, english));

    EXPECT_EQ(ContextMonitorDayTotalCard::percentText(432, 86'400), "1%"); // 0.5 rounds away from zero
    EXPECT_EQ(ContextMonitorDayTotalCard::percentText(3'600, 0), "0%");
    EXPECT_EQ(ContextMonitorDayTotalCard::seconds(thirty, TotalKind::remaining), 0);
}

TEST(ContextMonitorDayTotalCardTest, ADayLastsFromMidnightToMidnightWhateverTheClocksDo)
{
    const AppCalendar berlin("en_US", "Europe/Berlin");
    const std::vector<std::pair<Date, double>> cases {
        { Date(1'711'872'000), 23 * 3600.0 }, // 31 March 2024, 10:00 local: summer time starts
        { Date(1'730'023'200), 25 * 3600.0 }, // 27 October 2024: it ends
        { Date(1'718'870'400), 24 * 3600.0 }, // 20 June 2024
    };
    for (const auto& [now, length] : cases)
        EXPECT_EQ(ContextMonitorDayTotalCard::dayLength(now, berlin), length) << now.secondsSince1970();
}

} // namespace
} // namespace quorvel

#include <vector>

#include <gtest/gtest.h>
#include <QApplication>

#include "QuorvelHelper/Monitor/ContextMonitorChartRowWidget.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCardWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

#include "ContextStorage/ContextSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using TotalKind = DayTotal::Kind;
using Form = ContextMonitorChartRow::Form;

constexpr double hour = 3600;

TEST(ContextMonitorChartRowTest, TheDayRunsFromMidnightToMidnightInTheAppCalendar)
{
    const AppCalendar berlin("en_US", "Europe/Berlin");
    const std::vector<std::pair<Date, double>> cases {
        { Date(1'711'872'000), 23 * hour }, // 31 March 2024, 10:00 local: summer time starts
        { Date(1'730'023'200), 25 * hour }, // 27 October 2024: it ends
        { Date(1'718'870'400), 24 * hour }, // 20 June 2024
    };
    for (const auto& [now, length] : cases) {
        const auto row = ContextMonitorChartRow::make({ .budget = 3, .now = now, .calendar = berlin });
        EXPECT_EQ(row.dayLength, length) << now.secondsSince1970();
        EXPECT_EQ(row.hourly.dayEnd.secondsSince(row.hourly.dayStart), length);
        EXPECT_EQ(row.openCount.rangeEnd.secondsSince(row.openCount.rangeStart), length);
    }
}

TEST(ContextMonitorChartRowTest, TodaysWorkSplitsTheDayAndFeedsBothCharts)
{
    const AppCalendar utc("en_US", "UTC");
    const Date day(1'700'006'400); // 15 November 2023, 00:00 UTC
    const Date now = day.adding(12 * hour);
    ContextMonitorChartRow::Inputs inputs { .budget = 1, .now = now, .calendar = utc };
    inputs.workTime.spans = { { day.adding(9 * hour), day.adding(10 * hour), false },
        { day.adding(10 * hour), day.adding(10.5 * hour), true } };
    inputs.workTime.recorded = { { day.adding(9 * hour), day.adding(11 * hour) } };
    // Two productive contexts open from half past nine: the rest of the productive hour is over
    // a budget of one.
    inputs.openCounts = { { day.adding(9 * hour), { 1, 0 } }, { day.adding(9.5 * hour), { 2, 0 } } };
    inputs.productiveCount = 2;

    const auto row = ContextMonitorChartRow::make(inputs);
    EXPECT_EQ(row.slices,
        (std::vector<DayTotal::Slice> { { TotalKind::productive, 1800 }, { TotalKind::overBudget, 1800 },
            { TotalKind::unproductive, 1800 }, { TotalKind::other, 12 * hour - 3 * 1800 }, { TotalKind::remaining, 12 * hour } }));
    ASSERT_EQ(row.hourly.hours.size(), 24u);
    EXPECT_EQ(row.hourly.hours[9].productive, hour);
    EXPECT_EQ(row.hourly.hours[10].unproductive, 1800);
    EXPECT_EQ(row.openCount.current, 2);
    EXPECT_EQ(row.openCount.budget, 1);
    EXPECT_EQ(row.openCount.records, inputs.openCounts);
    EXPECT_FALSE(row.openCount.workSegments.empty());
}

TEST(ContextMonitorChartRowTest, TheDayTotalShowsItsListOnlyWhereTheRowHoldsIt)
{
    auto row = ContextMonitorChartRow::make({ .calendar = AppCalendar("en_US", "UTC") });
    const double legend = 200;
    // Two chart cards of 260, two gaps of 8 and the legend in its padding: 756.
    EXPECT_EQ(row.listWidth(legend), 756);
    EXPECT_EQ(row.form(720 - 2 * ContextMonitorChartRow::margin, legend), Form::compact);
    EXPECT_EQ(row.form(1400 - 2 * ContextMonitorChartRow::margin, legend), Form::list);
    row.shows = { .openCount = false, .hourly = false, .dayTotal = true };
    EXPECT_EQ(row.listWidth(legend), 220);
    row.shows = { .openCount = false, .hourly = false, .dayTotal = false };
    EXPECT_FALSE(row.shows.any());
}

class ContextMonitorChartFlagsTest : public test::StoreFixture { };

TEST_F(ContextMonitorChartFlagsTest, EachCardShowsUntilSwitchedOff)
{
    using Flags = ContextMonitorChartRow::Flags;
    EXPECT_EQ(Flags::read(*settings), (Flags { true, true, true }));
    settings->set(ContextSettings::Keys::monitorShowsHourly, false);
    EXPECT_EQ(Flags::read(*settings), (Flags { true, false, true }));
}

TEST(ContextMonitorChartRowWidgetTest, TheDayTotalCardNarrowsWithTheWindowAndStandsAloneAtTheTrailingEdge)
{
    const Date day(1'700'006'400);
    ContextMonitorChartRow::Inputs inputs { .budget = 3, .now = day.adding(15 * hour), .calendar = AppCalendar("en_US", "UTC") };
    inputs.workTime.spans = { { day.adding(9 * hour), day.adding(11 * hour), false },
        { day.adding(13 * hour), day.adding(13.5 * hour), true } };
    inputs.workTime.recorded = { { day.adding(9 * hour), day.adding(14 * hour) } };
    inputs.openCounts = { { day.adding(9 * hour), { 2, 1 } }, { day.adding(10 * hour), { 4, 1 } } };
    inputs.productiveCount = 4;
    for (const auto& [appearance, language, name] :
        { std::tuple { Appearance::light, AppLanguage::Resolved::english, "light" },
            std::tuple { Appearance::dark, AppLanguage::Resolved::english, "dark" },
            std::tuple { Appearance::light, AppLanguage::Resolved::korean, "korean" } }) {
        QtTheme::apply(appearance);
        inputs.language = language;
        ContextMonitorChartRowWidget row(ContextMonitorChartRow::make(inputs));
        for (const auto& [width, form] : { std::pair { 720, Form::compact }, std::pair { 1400, Form::list } }) {
            row.resize(width, row.height());
            row.show();
            QApplication::processEvents();
            EXPECT_EQ(row.dayTotalCard().form(), form) << name << " " << width;
            row.grab().save(QString("/tmp/context-monitor-charts-%1-%2.png").arg(name).arg(width));
        }
    }
    QtTheme::apply(Appearance::light);

    inputs.shows = { .openCount = false, .hourly = false, .dayTotal = true };
    ContextMonitorChartRowWidget alone(ContextMonitorChartRow::make(inputs));
    alone.resize(900, alone.height());
    alone.show();
    QApplication::processEvents();
    const QWidget* card = alone.dayTotalCard().parentWidget();
    EXPECT_EQ(card->geometry().right() + 1, 900 - static_cast<int>(ContextMonitorChartRow::margin));
    EXPECT_EQ(alone.dayTotalCard().form(), Form::list);
}

} // namespace
} // namespace quorvel

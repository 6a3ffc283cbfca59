// The day charts drawn offscreen from a day read back from a store file, checked by pixels at
// the places their models name.
#include <cmath>

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Charts/DayAverageChartWidget.hpp"
#include "SharedUI/Charts/DayCumulativeContextChartWidget.hpp"
#include "SharedUI/Charts/DayOpenCloseChartWidget.hpp"
#include "SharedUI/Charts/DayTotalChartWidget.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/DayTotalLegendWidget.hpp"
#include "SharedUI/Charts/HourlyUsageChartWidget.hpp"
#include "SharedUI/Charts/OpenContextChartWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel {
namespace {

constexpr double dayStart = 1'700'006'400; // 2023-11-15 00:00 UTC
constexpr double hour = 3600;

Date at(double hours)
{
    return Date(dayStart + hours * hour);
}

// One working morning: a productive context from 09:00 to 11:00 and an unproductive one to
// 12:00, recorded every 2 seconds; up to 5 productive contexts open at 09:30, over a budget of 3.
struct StoreDay {
    test::TemporaryDirectory folder;
    DaySnapshot snapshot;
    std::vector<OpenContextHistory::Record> openCounts;

    StoreDay()
    {
        const auto file = folder / "quorvel.sqlite";
        const auto center = NotificationCenter::make();
        ContextStore::Options options;
        options.notifications = center;
        options.settings = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "charts");
        options.now = [] { return at(13); };
        const auto store = ContextStore::open(file, [](const std::string& id) { return std::optional<std::string>(id); }, options);
        {
            SQLiteConnection db(file);
            db.execute("INSERT INTO apps (id, bundle_id, name) VALUES (1, 'org.example.editor', 'Editor')");
            db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, last_activity_at, "
                   "prompt_version, pinned) VALUES (1, 'productive', 'Report', '', 'closed', '', ?, ?, 1, 0), "
                   "(2, 'unproductive', 'News', '', 'closed', '', ?, ?, 1, 0)",
                { at(9).secondsSince1970(), at(11).secondsSince1970(), at(11).secondsSince1970(), at(12).secondsSince1970() });
            db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, link_reason, "
                   "prompt_version) VALUES (1, 1, ?, ?, 'Editor', 'Writing', '[]', 1, 'topic', 1), "
                   "(2, 1, ?, ?, 'Editor', 'Reading', '[]', 2, 'topic', 1)",
                { at(9).secondsSince1970(), at(11).secondsSince1970(), at(11).secondsSince1970(), at(12).secondsSince1970() });
            // Report opens at 09:05 and closes at 10:30; News opens at 09:20 and closes at 12:10.
            db.run("INSERT INTO context_status_changes (context_id, status, changed_at) VALUES (1, 'open', ?), "
                   "(2, 'open', ?), (1, 'closed', ?), (2, 'closed', ?)",
                { at(9 + 5 / 60.0).secondsSince1970(), at(9 + 20 / 60.0).secondsSince1970(), at(10.5).secondsSince1970(),
                    at(12 + 10 / 60.0).secondsSince1970() });
            db.run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5399) "
                   "INSERT INTO frames (captured_at, segment_path, frame_index, idle_seconds, app_id, in_dock) "
                   "SELECT ? + 2 * i, '/recordings/a.mp4', i, 0, 1, 1 FROM n",
                { at(9).secondsSince1970() });
        }
        store->insertOpenContextCount({ at(8), { 1, 0 } });
        store->insertOpenContextCount({ at(9.5), { 5, 0 } });
        store->insertOpenContextCount({ at(10.5), { 2, 1 } });
        snapshot = store->loadDay(at(0), at(24));
        openCounts = store->openContextCounts(at(0), at(24));
    }
};

class ChartWidgetTest : public testing::Test {
protected:
    static void SetUpTestSuite() { day = std::make_unique<StoreDay>(); }
    static void TearDownTestSuite() { day.reset(); }
    void TearDown() override { QtTheme::apply(Appearance::light); }

    static inline std::unique_ptr<StoreDay> day;
    const AppCalendar calendar { "en_US", "UTC" };
    const DayUsage usage { day->snapshot, at(0), at(24), calendar };

    OpenContextChart openContexts() const
    {
        return { .budget = 3, .records = day->openCounts,
            .workSegments = OpenContextHistory::workSegments(usage.workSpans, usage.recorded, day->openCounts, at(12.5), calendar),
            .now = at(12.5), .rangeStart = at(0), .rangeEnd = at(24), .calendar = calendar };
    }

    // The widget drawn on a card's surface.
    static QImage drawn(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(QtTheme::color(ColorToken::surface));
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static QColor pixel(const QImage& image, double x, double y)
    {
        return image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
    static void hover(QWidget& widget, QPointF point)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
};

TEST_F(ChartWidgetTest, OpenContextsLineTurnsOrangeAboveTheDashedBudgetRule)
{
    OpenContextChartWidget widget(openContexts());
    widget.resize(600, 150);
    const QImage image = drawn(widget);
    const auto drawing = widget.chart().draw({ 600, 150 }, QtFonts::measure());
    const TimeScale scale { at(0), at(24), drawing.plot.x, drawing.plot.width };
    const ValueScale counts { 0, 6, drawing.plot.y, drawing.plot.height };
    ASSERT_EQ(widget.chart().countTop(), 6);

    // Work bands behind the line: green in the morning, pink from 11:00.
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(9.25)), drawing.plot.y + 2), QtTheme::color(ColorToken::productiveSoft)));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(11.5)), drawing.plot.y + 2), QtTheme::color(ColorToken::unproductiveSoft)));
    // One open before work is green; five at 09:30 are orange; two at 11:00 green again.
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(8.5)), counts.y(1)), QtTheme::color(ColorToken::productive), 60));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(10)), counts.y(5)), QtTheme::color(ColorToken::overBudget), 60));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(11.5)), counts.y(2)), QtTheme::color(ColorToken::productive), 60));
    // The vertical jump to five changes colour just above the budget.
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(9.5)), counts.y(2.8)), QtTheme::color(ColorToken::productive), 60));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(9.5)), counts.y(3.4)), QtTheme::color(ColorToken::overBudget), 60));

    // The budget rule after the line's end: 4 points on, 3 off.
    const int row = static_cast<int>(std::floor(drawing.budgetY));
    const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
    std::string pattern;
    for (int x = static_cast<int>(scale.x(at(14))); x < static_cast<int>(scale.x(at(14))) + 28; ++x)
        pattern += test::near(image.pixelColor(x, row), ink, 30) ? '#' : '.';
    EXPECT_NE(pattern.find("####...####"), std::string::npos) << pattern;
    EXPECT_EQ(pattern.find("#####"), std::string::npos) << pattern;
}

TEST_F(ChartWidgetTest, OpenContextsCountChipAndHoverMarker)
{
    auto chart = openContexts();
    chart.current = 4;
    OpenContextChartWidget widget(chart);
    widget.resize(600, 150);
    hover(widget, QPointF(widget.chart().draw({ 600, 150 }, QtFonts::measure()).plot.x + 250, 80));
    const auto drawing = widget.chart().draw({ 600, 150 }, QtFonts::measure());
    ASSERT_TRUE(drawing.marker);
    EXPECT_FALSE(widget.accessibleDescription().isEmpty());
    const QImage image = drawn(widget);
    const Rect& chip = drawing.countChip->chip.frame;
    EXPECT_TRUE(test::near(pixel(image, chip.x + 4, chip.y + chip.height / 2), QtTheme::color(ColorToken::overBudgetSoft)));
    // The marker's rule below its chip.
    EXPECT_TRUE(test::near(pixel(image, drawing.marker->x, drawing.plot.maxY() - 2), QtTheme::color(ColorToken::secondaryLabel), 40));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_FALSE(widget.chart().hover);
    EXPECT_TRUE(widget.accessibleDescription().isEmpty());
}

TEST_F(ChartWidgetTest, HourlyUsageBarsRiseAndHangFromTheZeroLine)
{
    HourlyUsageChartWidget widget({ .hours = usage.hours, .dayStart = at(0), .dayEnd = at(24), .calendar = calendar });
    widget.resize(600, 150);
    const QImage image = drawn(widget);
    const auto drawing = widget.chart().draw({ 600, 150 }, QtFonts::measure());
    const TimeScale scale { at(0), at(24), drawing.plot.x, drawing.plot.width };
    const ValueScale minutes { -60, 60, drawing.plot.y, drawing.plot.height };
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(9.5)), minutes.y(30)), QtTheme::color(ColorToken::productive)));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(11.5)), minutes.y(-30)), QtTheme::color(ColorToken::unproductive)));
    // Between hours (minute 58 to minute 2) there is no bar.
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(10)), minutes.y(40)), QtTheme::color(ColorToken::surface)));
    EXPECT_TRUE(test::near(pixel(image, scale.x(at(9.5)), drawing.zeroY), QtTheme::color(ColorToken::secondaryLabel), 40));
}

TEST_F(ChartWidgetTest, DayTotalFadesWhatIsNotHoveredInBothPalettes)
{
    const auto split = DayTotal::split(usage.hours, usage.workSpans, usage.recorded, day->openCounts, 3, at(0), at(24), at(18));
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        DayTotalChartWidget widget({ .slices = split.slices(), .dayLength = 86'400 });
        widget.resize(600, widget.heightForWidth(600));
        const auto layout = widget.chart().layout(600, QtFonts::measure());
        ASSERT_EQ(layout.sectors.size(), 5u); // productive, over budget, unproductive, other, remaining
        const QPointF centre(layout.pie.x + 75, layout.pie.y + 75);
        const auto inSector = [&](std::size_t index) {
            const auto& sector = layout.sectors[index];
            const double radians = (sector.startAngle + sector.sweep / 2) * M_PI / 180;
            return QPointF(centre.x() + 50 * std::sin(radians), centre.y() - 50 * std::cos(radians));
        };
        const QColor surface = QtTheme::color(ColorToken::surface);
        QImage image = drawn(widget);
        EXPECT_TRUE(test::near(pixel(image, inSector(0).x(), inSector(0).y()), QtTheme::color(ColorToken::productive)));
        EXPECT_TRUE(test::near(pixel(image, inSector(3).x(), inSector(3).y()), QtTheme::color(ColorToken::neutralFill)));
        EXPECT_TRUE(test::near(pixel(image, inSector(4).x(), inSector(4).y()), surface)); // the remaining gap
        const auto& remainingRow = layout.legend.rows[4];
        const Rect swatch = remainingRow.swatch;
        const QPointF origin(layout.legendOrigin.x, layout.legendOrigin.y);
        EXPECT_TRUE(test::near(pixel(image, origin.x() + swatch.x + 5, origin.y() + swatch.y + 5), surface));
        EXPECT_FALSE(test::near(pixel(image, origin.x() + swatch.x + 5, origin.y() + swatch.y + 0.5), surface, 3));

        hover(widget, inSector(2)); // unproductive
        image = drawn(widget);
        EXPECT_EQ(widget.chart().highlighted(), DayTotal::Kind::unproductive);
        EXPECT_TRUE(test::near(pixel(image, inSector(2).x(), inSector(2).y()), QtTheme::color(ColorToken::unproductive)));
        EXPECT_TRUE(test::near(pixel(image, inSector(0).x(), inSector(0).y()),
            test::over(QtTheme::color(ColorToken::productive), 0.35, surface)));
        const auto& productiveRow = layout.legend.rows[0];
        EXPECT_TRUE(test::near(pixel(image, origin.x() + productiveRow.swatch.x + 5, origin.y() + productiveRow.swatch.y + 5),
            test::over(QtTheme::color(ColorToken::productive), 0.35, surface)));
    }
}

TEST_F(ChartWidgetTest, OpenAndCloseBarsStandAboveAndHangBelowZero)
{
    ASSERT_EQ(day->snapshot.statusChanges.size(), 4u);
    DayOpenCloseChartWidget widget({ .changes = day->snapshot.statusChanges, .selection = OpenCloseCounts::Selection::both,
        .dayStart = at(0), .dayEnd = at(24), .calendar = calendar });
    widget.resize(600, 150);
    const QImage image = drawn(widget);
    const auto drawing = widget.chart().draw({ 600, 150 }, QtFonts::measure());
    const TimeScale time { at(0), at(24), drawing.plot.x, drawing.plot.width };
    const ValueScale counts { -2, 2, drawing.plot.y, drawing.plot.height };
    const auto near = [&](double hours, double count, ColorToken token) {
        return test::near(pixel(image, time.x(at(hours)), counts.y(count)), QtTheme::color(token));
    };
    EXPECT_TRUE(near(9.5, 0.5, ColorToken::productive)); // next to the zero line
    EXPECT_TRUE(near(9.5, 1.5, ColorToken::unproductive)); // stacked on it
    EXPECT_TRUE(near(10.5, -0.5, ColorToken::productiveSoft));
    EXPECT_TRUE(near(12.5, -0.5, ColorToken::unproductiveSoft));
    EXPECT_TRUE(near(11.5, 0.5, ColorToken::surface));
}

TEST_F(ChartWidgetTest, CumulativeBandLiesBetweenTheOpenedAndClosedLines)
{
    DayCumulativeContextChartWidget widget({ .changes = day->snapshot.statusChanges,
        .selection = OpenCloseCounts::Selection::productive, .dayStart = at(0), .dayEnd = at(24), .now = at(13),
        .calendar = calendar });
    widget.resize(600, 150);
    hover(widget, QPointF(300, 80));
    ASSERT_TRUE(widget.chart().hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    const QImage image = drawn(widget);
    const auto drawing = widget.chart().draw({ 600, 150 }, QtFonts::measure());
    const TimeScale time { at(0), at(24), drawing.plot.x, drawing.plot.width };
    const ValueScale counts { 0, 2, drawing.plot.y, drawing.plot.height };
    // Opened 1 from 09:05, closed 1 from 10:30: a band between them only in the meantime.
    EXPECT_TRUE(test::near(pixel(image, time.x(at(10)), counts.y(0.5)), QtTheme::color(ColorToken::productiveSoft)));
    EXPECT_TRUE(test::near(pixel(image, time.x(at(11.5)), counts.y(0.5)), QtTheme::color(ColorToken::surface)));
    EXPECT_TRUE(test::near(pixel(image, time.x(at(11.5)), counts.y(1)), QtTheme::color(ColorToken::productive), 40));
    // The lines end at now.
    EXPECT_TRUE(test::near(pixel(image, time.x(at(12.75)), counts.y(1)), QtTheme::color(ColorToken::productive), 40));
    EXPECT_FALSE(test::near(pixel(image, time.x(at(14)), counts.y(1)), QtTheme::color(ColorToken::productive), 60));
}

// The columns of an area that hold ink (pixels far from the card's surface): first and last.
std::optional<std::pair<int, int>> inkColumns(const QImage& image, const QRect& area)
{
    const QColor surface = QtTheme::color(ColorToken::surface);
    std::optional<std::pair<int, int>> columns;
    for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y) {
            if (!test::near(image.pixelColor(x, y), surface, 40)) {
                columns = { columns ? columns->first : x, x };
                break;
            }
        }
    }
    return columns;
}

TEST_F(ChartWidgetTest, TheTimeChartsDrawMidnightsLabelWholeInBothAppearances)
{
    const auto& changes = day->snapshot.statusChanges;
    // The label's ink as it is drawn alone, on a canvas with room around it.
    QImage alone(60, 30, QImage::Format_ARGB32);
    alone.fill(QtTheme::color(ColorToken::surface));
    {
        QPainter painter(&alone);
        ChartPainter::drawHourAxis(painter, { 0, 0, 60, 0 }, { { 30, "0" } });
    }
    const auto whole = inkColumns(alone, alone.rect());
    ASSERT_TRUE(whole);
    const int wholeWidth = whole->second - whole->first;

    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const auto check = [&](QWidget& widget, const Rect& plot, const std::vector<AxisLabel>& labels, const char* name) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front().text, "0");
            const QImage image = drawn(widget);
            const int top = static_cast<int>(plot.maxY() + ChartFrame::labelGap);
            const auto ink = inkColumns(image, QRect(0, top, 20, 11));
            ASSERT_TRUE(ink);
            EXPECT_EQ(ink->second - ink->first, wholeWidth); // nothing of it cut at the chart's edge
            EXPECT_GE(ink->first, static_cast<int>(plot.x));
            test::keepPicture(widget, "CHART_PICTURES",
                std::string(name) + (appearance == Appearance::dark ? "-dark" : "-light"));
        };
        OpenContextChartWidget open(openContexts());
        open.resize(600, 150);
        const auto openDrawing = open.chart().draw({ 600, 150 }, QtFonts::measure());
        check(open, openDrawing.plot, openDrawing.hourLabels, "open-contexts");

        HourlyUsageChartWidget hourly({ .hours = usage.hours, .dayStart = at(0), .dayEnd = at(24), .calendar = calendar });
        hourly.resize(600, 150);
        const auto hourlyDrawing = hourly.chart().draw({ 600, 150 }, QtFonts::measure());
        check(hourly, hourlyDrawing.plot, hourlyDrawing.hourLabels, "hourly-usage");

        DayOpenCloseChartWidget openClose({ .changes = changes, .selection = OpenCloseCounts::Selection::both,
            .dayStart = at(0), .dayEnd = at(24), .calendar = calendar });
        openClose.resize(600, 150);
        const auto openCloseDrawing = openClose.chart().draw({ 600, 150 }, QtFonts::measure());
        check(openClose, openCloseDrawing.plot, openCloseDrawing.hourLabels, "open-close");

        DayCumulativeContextChartWidget cumulative({ .changes = changes, .selection = OpenCloseCounts::Selection::both,
            .dayStart = at(0), .dayEnd = at(24), .now = at(13), .calendar = calendar });
        cumulative.resize(600, 150);
        const auto cumulativeDrawing = cumulative.chart().draw({ 600, 150 }, QtFonts::measure());
        check(cumulative, cumulativeDrawing.plot, cumulativeDrawing.hourLabels, "cumulative");
    }
}

TEST_F(ChartWidgetTest, DayAverageDashedBudgetRuleAndTheSelectedWeekday)
{
    const auto segments = OpenContextHistory::workSegments(usage.workSpans, usage.recorded, day->openCounts, at(12.5), calendar);
    const auto today = OpenContextAverage::dayTotals(day->openCounts, segments);
    ASSERT_GT(today.seconds, 0);
    std::vector<Date> days;
    std::vector<OpenContextAverage::Slot> slots;
    for (int index = 0; index < 7; ++index) {
        days.push_back(at(24.0 * (index - 3)));
        slots.push_back(index == 3 ? OpenContextAverage::Slot::day(today)
                                   : OpenContextAverage::Slot::day({ 3600.0 * index, 3600, index }));
    }
    DayAverageChartWidget widget({ .days = days, .slots = slots, .selected = at(0), .budget = 3, .calendar = calendar });
    widget.resize(420, 150);
    const QImage image = drawn(widget);
    const auto drawing = widget.chart().draw({ 420, 150 }, QtFonts::measure());

    // The rule to the right of the last bar: 4 points on, 3 off.
    const int row = static_cast<int>(std::floor(drawing.budgetY));
    const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
    std::string pattern;
    for (int x = static_cast<int>(drawing.plot.maxX()) - 30; x < static_cast<int>(drawing.plot.maxX()) - 2; ++x)
        pattern += test::near(image.pixelColor(x, row), ink, 30) ? '#' : '.';
    EXPECT_NE(pattern.find("####...####"), std::string::npos) << pattern;

    // Only the selected day's weekday is written in the primary colour.
    const auto darkest = [&](const DayAverageChart::DayLabel& label) {
        int value = 255;
        const int top = static_cast<int>(drawing.plot.maxY() + ChartFrame::labelGap);
        for (int y = top; y < top + 11; ++y) {
            for (int x = static_cast<int>(label.x) - 12; x < static_cast<int>(label.x) + 12; ++x)
                value = std::min(value, qGray(image.pixel(x, y)));
        }
        return value;
    };
    ASSERT_TRUE(drawing.dayLabels[3].isSelected);
    EXPECT_LT(darkest(drawing.dayLabels[3]), 80);
    EXPECT_GT(darkest(drawing.dayLabels[2]), 100);
    // The selected bar opaque, the others faded.
    const auto& selectedBar = drawing.bars[3];
    EXPECT_EQ(selectedBar.index, 3);
    EXPECT_TRUE(test::near(pixel(image, selectedBar.frame.x + selectedBar.frame.width / 2, selectedBar.frame.maxY() - 2),
        QtTheme::color(selectedBar.fill)));
    const auto& faded = drawing.bars[1];
    EXPECT_TRUE(test::near(pixel(image, faded.frame.x + faded.frame.width / 2, faded.frame.maxY() - 2),
        test::over(QtTheme::color(faded.fill), 0.35, QtTheme::color(ColorToken::surface))));
}

} // namespace
} // namespace quorvel

// The statistics page drawn offscreen from a day of a store file, its clicks, its stored chart
// choices, and the day header's navigation that stays in place.
#include "Quorvel/Stats/DayStatsWidget.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Day/DayHeaderWidget.hpp"
#include "Quorvel/Day/DayNavigationControlWidget.hpp"
#include "Quorvel/Stats/StatsCardBody.hpp"
#include "SharedUI/Charts/DayTreemapTile.hpp"
#include "SharedUI/Charts/DayTreemapWidget.hpp"
#include "SharedUI/Charts/StatsCardWidget.hpp"
#include "SharedUI/Charts/StatsProductivityToggleButton.hpp"
#include "SharedUI/Charts/StatsProductivityTogglesWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Card = DayStatsView::Card;
using test::near;

// Wednesday 11 March 2026 in New York, looked at from the next day: "<b>x</b>" (productive)
// works 9:00 to 11:00, "Reading" (unproductive) 11:00 to 11:30, and 12:00 to 12:40 belongs to
// no context.
class DayStatsWidgetTest : public test::StoreFixture {
protected:
    DayStatsWidgetTest()
    {
        insertContext({ .id = 1, .name = "<b>x</b>", .lastActivityAt = at(11) });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "Reading", .lastActivityAt = at(11, 30) });
        insertActivity(10, 1, at(9), at(11));
        insertActivity(11, 2, at(11), at(11, 30));
        insertActivity(12, std::nullopt, at(12), at(12, 40));
        insertOpenCount(at(9), 1, 0);
        insertOpenCount(at(11), 1, 1);
        for (double time = at(9); time <= at(12, 40); time += 30) // recorded throughout
            insertFrame(time);

        const Date dayStart = wall(2026, 3, 11);
        const Date dayEnd = wall(2026, 3, 12);
        stats.date = dayStart;
        stats.layout = DayContextLayout(store->loadDay(dayStart, dayEnd), dayStart, dayEnd, wall.calendar());
        for (int day = 8; day <= 14; ++day)
            stats.weekDays.push_back(wall(2026, 3, day));
        stats.weekSlots = std::vector(7, OpenContextAverage::Slot::day({ 7200, 3600, 2 }));
        settings = defaults();
    }

    double at(int hour, int minute = 0) const { return wall(2026, 3, 11, hour, minute).secondsSince1970(); }
    // The main app's settings in the test's folder, as a newly started program reads them.
    std::shared_ptr<UserDefaults> defaults() const
    {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config"), "co.brenlow.quorvel");
    }
    DayStatsView page()
    {
        DayStatsView inputs;
        inputs.calendar = wall.calendar();
        inputs.now = wall(2026, 3, 12, 9);
        inputs.onPick = [this](std::optional<std::int64_t> id) { picks.push_back(id); };
        return DayStatsWidget::page(stats, std::move(inputs));
    }
    std::unique_ptr<DayStatsWidget> widget(int width, int height)
    {
        auto made = std::make_unique<DayStatsWidget>(page(), settings);
        made->resize(width, height);
        test::grabbed(*made); // laid out
        return made;
    }
    static QRect frameIn(const DayStatsWidget& page, const QWidget& child)
    {
        return QRect(child.mapTo(page.viewport(), QPoint(0, 0)), child.size());
    }
    static void click(DayStatsWidget& page, QPoint point)
    {
        QWidget* target = page.viewport()->childAt(point);
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(page.viewport(), point);
        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    const test::WallClock wall { "America/New_York" };
    StatsDay stats;
    std::shared_ptr<UserDefaults> settings;
    std::vector<std::optional<std::int64_t>> picks;
};

TEST_F(DayStatsWidgetTest, CardsStandSideBySideWhenWideAndStackWhenNarrow)
{
    const auto wide = widget(1200, 1400);
    const QRect openContexts = frameIn(*wide, *wide->card(Card::openContexts));
    const QRect hourly = frameIn(*wide, *wide->card(Card::hourly));
    EXPECT_EQ(openContexts.top(), hourly.top());
    EXPECT_EQ(openContexts.left(), 10);
    EXPECT_NEAR(hourly.left(), openContexts.right() + 1 + 10, 1);
    EXPECT_NEAR(hourly.right() + 1, 1200 - 10 - wide->verticalScrollBar()->width(), 1);
    const QRect treemapCard = frameIn(*wide, *wide->card(Card::contextTime));
    EXPECT_EQ(treemapCard.width(), 1200 - 20 - wide->verticalScrollBar()->width());
    EXPECT_EQ(wide->treemap()->height(), 350);
    EXPECT_EQ(wide->body(Card::openContexts)->height(), 150);
    // Every card of this day has data but the open-and-close pair, which has no changes.
    for (const Card card : DayStatsView::cards) {
        const bool none = card == Card::openClose || card == Card::cumulative;
        EXPECT_EQ(wide->body(card)->body(), none ? DayStatsView::Body::empty : DayStatsView::Body::chart)
            << static_cast<int>(card);
    }

    const auto narrow = widget(500, 1400);
    const QRect first = frameIn(*narrow, *narrow->card(Card::openContexts));
    const QRect second = frameIn(*narrow, *narrow->card(Card::hourly));
    EXPECT_EQ(first.left(), second.left());
    EXPECT_EQ(second.top(), first.bottom() + 1 + 10);
    EXPECT_EQ(first.width(), second.width());
}

TEST_F(DayStatsWidgetTest, TheTreemapDrawsTheGroupsAndNamesAsTheirCharacters)
{
    const auto page = widget(1200, 1400);
    const QImage image = test::grabbed(*page);
    const QPoint origin = frameIn(*page, *page->treemap()).topLeft();
    const auto& layout = page->treemap()->laidOut();
    ASSERT_EQ(layout.tiles.size(), 3u);
    const auto tileOf = [&](std::optional<std::int64_t> id) {
        return *std::find_if(layout.tiles.begin(), layout.tiles.end(), [&](const auto& tile) { return tile.entry.contextID == id; });
    };
    const auto fillAt = [&](const DayTreemap::Tile& tile) {
        return image.pixelColor(origin.x() + static_cast<int>(tile.frame.minX()) + 4, origin.y() + static_cast<int>(tile.frame.minY()) + 4);
    };
    EXPECT_TRUE(near(fillAt(tileOf(1)), QtTheme::color(ColorToken::productiveSoft)));
    EXPECT_TRUE(near(fillAt(tileOf(2)), QtTheme::color(ColorToken::unproductiveSoft)));
    EXPECT_TRUE(near(fillAt(tileOf(std::nullopt)), QtTheme::color(ColorToken::neutralFill)));

    // The widest line of ink in the first tile is the name, as wide as its eight characters.
    const auto& tile = tileOf(1);
    const auto metrics = DayTreemapTile::metrics(tile.frame.size());
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(metrics.titleSize));
    font.setWeight(QFont::DemiBold);
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("<b>x</b>"));
    const QColor fill = QtTheme::color(ColorToken::productiveSoft);
    int widest = 0;
    for (int y = static_cast<int>(tile.frame.minY()) + 2; y < static_cast<int>(tile.frame.maxY()) - 2; ++y) {
        int first = -1;
        int last = -1;
        for (int x = static_cast<int>(tile.frame.minX()) + 2; x < static_cast<int>(tile.frame.maxX()) - 2; ++x) {
            if (!near(image.pixelColor(origin.x() + x, origin.y() + y), fill, 40)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        widest = std::max(widest, first < 0 ? 0 : last - first + 1);
    }
    EXPECT_GT(widest, nameWidth - 6);
    EXPECT_LT(widest, nameWidth + 3);
}

TEST_F(DayStatsWidgetTest, ATileClickPicksItsContextAndOtherClicksClearThePick)
{
    const auto page = widget(1200, 1400);
    const QPoint origin = frameIn(*page, *page->treemap()).topLeft();
    const auto& layout = page->treemap()->laidOut();
    const auto tile = *std::find_if(layout.tiles.begin(), layout.tiles.end(), [](const auto& tile) { return tile.entry.contextID == 1; });
    click(*page, origin + QPoint(static_cast<int>(tile.frame.minX()) + 5, static_cast<int>(tile.frame.minY()) + 5));
    const QRect firstRow = frameIn(*page, *page->card(Card::openContexts));
    click(*page, { 600, firstRow.bottom() + 5 }); // between the rows
    click(*page, frameIn(*page, *page->body(Card::hourly)).center()); // on a chart
    click(*page, { 300, firstRow.top() + 5 }); // a card's surface
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>> { 1, std::nullopt, std::nullopt, std::nullopt }));
}

TEST_F(DayStatsWidgetTest, TheTwoChartChoicesAreIndependentAndOutliveTheProgram)
{
    {
        const auto page = widget(1200, 1400);
        EXPECT_EQ(page->page().openCloseSelection, OpenCloseCounts::Selection::productive);
        page->toggles(Card::openClose)->button(ContextProductivity::unproductive)->click();
        EXPECT_EQ(page->page().openCloseSelection, OpenCloseCounts::Selection::both);
        EXPECT_EQ(page->page().cumulativeSelection, OpenCloseCounts::Selection::productive);
        // A new day keeps the choice.
        page->setPage(this->page());
        EXPECT_EQ(page->page().openCloseSelection, OpenCloseCounts::Selection::both);
    }
    settings = defaults(); // as the next launch reads the file
    const auto page = widget(1200, 1400);
    EXPECT_EQ(page->page().openCloseSelection, OpenCloseCounts::Selection::both);
    EXPECT_EQ(page->page().cumulativeSelection, OpenCloseCounts::Selection::productive);
    EXPECT_TRUE(page->toggles(Card::openClose)->button(ContextProductivity::unproductive)->isChecked());
}

// Every day of a year in both languages: the title area is always as wide as the widest sample
// title, so the navigation never moves.
TEST(DayHeaderWidget, TheNavigationStaysInPlaceForEveryDayOfTheYear)
{
    for (const auto& [locale, language] : { std::pair { "en_US", AppLanguage::Resolved::english },
             std::pair { "ko_KR", AppLanguage::Resolved::korean } }) {
        const AppCalendar calendar(locale, "Asia/Seoul");
        std::vector<double> widths;
        DayHeaderWidget header(DayNavigationControl("Today", {}, {}), [&](double width) { widths.push_back(width); });
        header.resize(1000, header.sizeHint().height());
        std::optional<int> x;
        Date day = *calendar.date({ 2026, 1, 1 });
        for (int index = 0; index < 365; ++index, day = calendar.adding(AppCalendar::Component::day, 1, day)) {
            header.setDate(day, calendar, language);
            if (!x)
                x = header.navigation()->x();
            ASSERT_EQ(header.navigation()->x(), *x) << locale << " " << index;
        }
        // One report of the natural width: the padding, title area, spacing and navigation.
        ASSERT_EQ(widths.size(), 1u);
        EXPECT_EQ(widths[0], std::ceil(*x + DayNavigationControl::size().width) );
        EXPECT_GT(*x, DayHeader::leading + DayHeader::spacing);
    }
}

} // namespace
} // namespace quorvel

// The day treemap as a model: tiles' text sizes and content, labels, the hover card's place and
// share, and which context a click picks.
#include <gtest/gtest.h>

#include <limits>

#include <QApplication>
#include <QMouseEvent>

#include "SharedUI/Charts/DayTreemapTile.hpp"
#include "SharedUI/Charts/DayTreemapView.hpp"
#include "SharedUI/Charts/DayTreemapWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using DayTreemap::Entry;
using DayTreemap::Group;
using DayTreemap::GroupKey;

Entry entry(std::optional<std::int64_t> contextID, double seconds, bool unproductive = false,
    std::optional<std::int64_t> projectID = std::nullopt)
{
    return { contextID, contextID ? "Context " + std::to_string(*contextID) : "", unproductive, projectID, seconds, std::nullopt };
}

// Project 7 is known as "Website"; project 8 was deleted.
DayTreemapView view(std::vector<Group> groups, double recordedSeconds = 3600)
{
    DayTreemapView view;
    view.groups = std::move(groups);
    view.recordedSeconds = recordedSeconds;
    view.project = [](std::int64_t id) -> std::optional<ProjectRecord> {
        if (id == 7)
            return ProjectRecord { 7, "Website", "", "blue", "folder", true };
        return std::nullopt;
    };
    return view;
}

TEST(DayTreemapTile, FontLimitStepLinesAndWhetherContentShows)
{
    struct Case {
        Size frame;
        double limit;
        double titleSize;
        double timeSize;
        bool showsContent;
    };
    const Case cases[] = {
        { { 100, 100 }, 10, 10, 9, true }, // t ≈ 9.52, raised to 10: caption and caption 2
        { { 300, 300 }, 20, 17, 15, true }, // t ≈ 28.6, cut to 20: title 2 and title 3
        { { 200, 150 }, std::sqrt(200.0 * 150) / 10.5, 15, 13, true }, // t ≈ 16.5
        { { 51.9, 200 }, 10, 10, 9, false }, // too narrow
        { { 200, 29.9 }, 10, 10, 9, false }, // too low
        { { 52, 30 }, 10, 10, 9, true }, // one caption line: (30 − 12 − 4) ÷ 11.8 = 1.19
        { { 0, -3 }, 10, 10, 9, false }, // an empty frame counts as 1 × 1
    };
    for (const Case& test : cases) {
        const auto metrics = DayTreemapTile::metrics(test.frame);
        SCOPED_TRACE(testing::Message() << test.frame.width << " x " << test.frame.height);
        EXPECT_NEAR(metrics.fontLimit, test.limit, 1e-9);
        EXPECT_EQ(metrics.titleSize, test.titleSize);
        EXPECT_EQ(metrics.timeSize, test.timeSize);
        EXPECT_EQ(metrics.showsContent, test.showsContent);
    }
    // A tall enough tile holds several title lines; the icon's box follows the title size.
    const auto tall = DayTreemapTile::metrics({ 120, 200 });
    EXPECT_EQ(tall.titleSize, 13);
    EXPECT_EQ(tall.lineCount, static_cast<int>((200 - 1.2 * 13 - 4) / (1.18 * 13)));
    EXPECT_EQ(tall.iconBox, 18); // 18.2
    EXPECT_EQ(tall.iconSpacing, 4); // 3.9
}

TEST(DayTreemapTile, FirstArrangementThatFitsTheHeight)
{
    const auto metrics = DayTreemapTile::metrics({ 100, 60 }); // caption: icon box 14 + 3
    const auto titleOf = [](double lineHeight, int lines) {
        return [=](double, std::optional<int> limit) { return lineHeight * std::min(lines, limit.value_or(lines)); };
    };
    using Arrangement = DayTreemapTile::Arrangement;
    // 56 points of room: 13 + 26 + 17 just fits with the icon, 13 + 39 + 17 only without it.
    EXPECT_EQ(DayTreemapTile::arrangement(metrics, true, 13, titleOf(13, 2)), Arrangement::withIcon);
    EXPECT_EQ(DayTreemapTile::arrangement(metrics, true, 13, titleOf(13, 3)), Arrangement::titleAndTime);
    EXPECT_EQ(DayTreemapTile::arrangement(metrics, false, 13, titleOf(13, 1)), Arrangement::titleAndTime);
    EXPECT_EQ(DayTreemapTile::arrangement(metrics, true, 13, titleOf(13, 4)), Arrangement::limitedTitle);
}

TEST(DayTreemapView, SmallGroupsHaveNoLabelAndTheirTilesUseTheWholeBox)
{
    // The small group gets 1/40 of a 400 × 200 view: far below 56 × 44.
    const auto treemap = view({ { GroupKey::noProject(), { entry(1, 3900) } }, { GroupKey::other(), { entry(std::nullopt, 100) } } });
    const auto layout = treemap.layout({ 400, 200 });
    ASSERT_EQ(layout.headers.size(), 1u);
    EXPECT_EQ(layout.headers[0].group.key, GroupKey::noProject());
    ASSERT_EQ(layout.tiles.size(), 2u);
    const auto& small = layout.tiles[1];
    EXPECT_EQ(small.groupKey, GroupKey::other());
    // Group inset by 2, tile by 1 more, and no 16-point strip at its top.
    const auto& large = layout.tiles[0];
    EXPECT_EQ(large.frame.minY(), 2 + 16 + 1);
    EXPECT_EQ(small.frame.minY(), 3);
    EXPECT_FALSE(DayTreemapTile::metrics(small.frame.size()).showsContent); // colour only
    // It still hovers and picks.
    DayTreemapView hovered = treemap;
    hovered.location = Point { small.frame.minX() + 1, small.frame.minY() + 1 };
    ASSERT_TRUE(hovered.hoveredTile(layout));
    EXPECT_EQ(hovered.hoveredTile(layout)->id(), std::numeric_limits<std::int64_t>::min());
}

TEST(DayTreemapView, GroupTitlesLabelsAndSubtitles)
{
    const auto treemap = view({});
    struct Case {
        GroupKey key;
        bool unproductive;
        std::string title;
        std::string subtitle;
    };
    const Case cases[] = {
        { GroupKey::project(7), false, "Website", "Website · Productive" },
        { GroupKey::project(8), true, "No Project", "No Project · Unproductive" },
        { GroupKey::noProject(), false, "No Project", "No Project · Productive" },
        { GroupKey::noProjectUnproductive(), true, "Unproductive, No Project", "Unproductive, No Project" },
        { GroupKey::other(), false, "Other Activity", "Other Activity" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        EXPECT_EQ(treemap.groupTitle(test.key), test.title);
        const DayTreemap::Tile tile { entry(1, 60, test.unproductive), test.key, { 0, 0, 10, 10 } };
        EXPECT_EQ(treemap.tileSubtitle(tile), test.subtitle);
    }

    // A known project is drawn as its badge, an unknown one as plain text; both carry the time.
    const DayTreemap::Header known { { GroupKey::project(7), { entry(1, 5400), entry(2, 60) } }, { 10, 20, 300, 100 } };
    const auto label = treemap.label(known);
    ASSERT_TRUE(label.badge);
    EXPECT_EQ(label.badge->name, "Website");
    EXPECT_EQ(label.time, "1 h 31 min");
    EXPECT_EQ(label.frame.minX(), 11);
    EXPECT_EQ(label.frame.width, 298);
    EXPECT_EQ(label.frame.height, 16);
    const DayTreemap::Header unknown { { GroupKey::project(8), { entry(3, 60) } }, { 0, 0, 100, 60 } };
    EXPECT_FALSE(treemap.label(unknown).badge);
    EXPECT_EQ(treemap.label(unknown).title, "No Project");
    // The time goes only where it fits beside the name.
    EXPECT_TRUE(DayTreemapView::labelShowsTime(label, 100, test::fixedWidth));
    EXPECT_FALSE(DayTreemapView::labelShowsTime(label, 298 - 4 - 6 * 7, test::fixedWidth));
}

TEST(DayTreemapView, TheTimeOfNoContextIsGreyTitledAndPicksNone)
{
    const auto treemap = view({ { GroupKey::other(), { entry(std::nullopt, 600) } } });
    const auto layout = treemap.layout({ 400, 300 });
    ASSERT_EQ(layout.tiles.size(), 1u);
    const auto& tile = layout.tiles[0];
    EXPECT_EQ(DayTreemapTile::fill(tile.entry), ColorToken::neutralFill);
    EXPECT_EQ(DayTreemapTile::fill(entry(1, 1, true)), ColorToken::unproductiveSoft);
    EXPECT_EQ(DayTreemapTile::fill(entry(1, 1, false)), ColorToken::productiveSoft);
    EXPECT_EQ(tile.entry.title(AppLanguage::Resolved::english), "Unassigned activity");
    EXPECT_EQ(treemap.groupTitle(tile.groupKey), "Other Activity");
    EXPECT_EQ(treemap.tileSubtitle(tile), "Other Activity");

    std::vector<std::optional<std::int64_t>> picks;
    DayTreemapView picking = treemap;
    picking.onPick = [&](std::optional<std::int64_t> id) { picks.push_back(id); };
    picking.click({ tile.frame.minX() + 5, tile.frame.minY() + 5 }, layout);
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>> { std::nullopt }));
}

TEST(DayTreemapView, ClicksPickTheTileUnderThemOnceAndNoneOffTheTiles)
{
    const auto treemap = view({ { GroupKey::noProject(), { entry(1, 2000), entry(2, 1000) } },
        { GroupKey::noProjectUnproductive(), { entry(3, 1000, true) } } });
    const auto layout = treemap.layout({ 600, 300 });
    ASSERT_EQ(layout.tiles.size(), 3u);
    ASSERT_EQ(layout.headers.size(), 2u);
    const auto& first = layout.tiles[0];
    const auto& second = layout.tiles[1];
    const auto& header = layout.headers[0];

    std::vector<std::optional<std::int64_t>> picks;
    DayTreemapView picking = treemap;
    picking.onPick = [&](std::optional<std::int64_t> id) { picks.push_back(id); };
    // The gap between two tiles of a group lies between their frames.
    const bool across = second.frame.minX() > first.frame.maxX();
    const Point gap = across ? Point { (first.frame.maxX() + second.frame.minX()) / 2, first.frame.minY() + 10 }
                             : Point { first.frame.minX() + 10, (first.frame.maxY() + second.frame.minY()) / 2 };
    const Point clicks[] = {
        { first.frame.minX() + 3, first.frame.minY() + 3 },
        { second.frame.maxX() - 1, second.frame.maxY() - 1 },
        { header.frame.minX() + 5, header.frame.minY() + 8 }, // the group's label
        gap,
        { 1, 1 }, // outside every group
        { layout.tiles[2].frame.minX() + 2, layout.tiles[2].frame.minY() + 2 },
    };
    for (const Point& point : clicks)
        picking.click(point, layout);
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>> { 1, 2, std::nullopt, std::nullopt, std::nullopt, 3 }));

    // With no groups the view is empty and a click still reports none.
    picks.clear();
    DayTreemapView empty = view({});
    empty.onPick = picking.onPick;
    const auto nothing = empty.layout({ 600, 300 });
    EXPECT_TRUE(nothing.tiles.empty());
    empty.click({ 300, 150 }, nothing);
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>> { std::nullopt }));
}

TEST(DayTreemapView, TheCardFollowsThePointerAndStaysInsideTheView)
{
    auto treemap = view({ { GroupKey::noProject(), { entry(1, 3000), entry(2, 600) } } });
    const Size size { 800, 350 };
    const auto layout = treemap.layout(size);
    const auto& tile = layout.tiles[0];
    struct Case {
        Point pointer;
        Point origin;
    };
    const Case cases[] = {
        { { 100, 100 }, { 112, 112 } },
        { { 790, 100 }, { 800 - 242, 112 } }, // near the right edge
        { { 100, 340 }, { 112, 350 - 72 } }, // near the bottom
        { { 799, 349 }, { 558, 278 } },
    };
    for (const Case& test : cases) {
        treemap.location = test.pointer;
        EXPECT_EQ(treemap.card(tile, size).origin, test.origin);
    }
    // Without a pointer a preview stands at the centre of its tile.
    treemap.location.reset();
    treemap.previewHover = 2;
    const auto previewed = treemap.hoveredTile(layout);
    ASSERT_TRUE(previewed);
    EXPECT_EQ(previewed->id(), 2);
    const Point centre { previewed->frame.minX() + previewed->frame.width / 2, previewed->frame.minY() + previewed->frame.height / 2 };
    EXPECT_EQ(treemap.card(*previewed, size).origin,
        (Point { std::min(centre.x + 12, 558.0), std::min(centre.y + 12, 278.0) }));
    // A pointer that left shows nothing when no preview is set.
    treemap.previewHover.reset();
    EXPECT_FALSE(treemap.hoveredTile(layout));
}

TEST(DayTreemapView, TheShareIsOfTheRecordedDayAndNeverAbove100)
{
    struct Case {
        double seconds;
        double recorded;
        std::string locale;
        std::string text;
    };
    const Case cases[] = {
        { 900, 3600, "en_US", "15 min · 25.0% of recorded time" },
        { 900, 0, "en_US", "15 min · 100.0% of recorded time" },
        { 900, 600, "en_US", "15 min · 100.0% of recorded time" },
        { 1200, 3600, "de_DE", "20 min · 33,3% of recorded time" }, // the system's number format
    };
    for (const Case& test : cases) {
        auto treemap = view({}, test.recorded);
        treemap.numberLocale = test.locale;
        const DayTreemap::Tile tile { entry(1, test.seconds), GroupKey::noProject(), { 0, 0, 50, 50 } };
        EXPECT_EQ(treemap.shareText(tile), test.text);
    }
    // The app language writes the words, not the number.
    auto korean = view({}, 3600);
    korean.language = AppLanguage::Resolved::korean;
    korean.numberLocale = "de_DE";
    const DayTreemap::Tile tile { entry(1, 1200), GroupKey::noProject(), { 0, 0, 50, 50 } };
    EXPECT_EQ(korean.shareText(tile), "20분 · 기록된 시간의 33,3%");
}

TEST(DayTreemapView, LegendIsProductivityThenOther)
{
    const auto items = DayTreemapView::legendItems(AppLanguage::Resolved::english);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].swatches, std::vector { StatsLegend::Swatch::square(ColorToken::productiveSoft) });
    EXPECT_EQ(items[1].swatches, std::vector { StatsLegend::Swatch::square(ColorToken::unproductiveSoft) });
    EXPECT_EQ(items[2].title, "Other");
    EXPECT_EQ(items[2].swatches, std::vector { StatsLegend::Swatch::square(ColorToken::neutralFill) });
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(DayTreemapWidget, TheKeptTilesFollowNewValuesAndAppearanceAndThePointerOnlyAddsTheCard)
{
    DayTreemapWidget widget(view({ { GroupKey::noProject(), { entry(1, 3000, true), entry(2, 600) } } }));
    widget.resize(400, 200);
    const QImage first = drawn(widget);
    const auto& tiles = widget.laidOut().tiles;
    ASSERT_EQ(tiles.size(), 2u);
    const QPoint inFirst(static_cast<int>(tiles[0].frame.minX() + 4), static_cast<int>(tiles[0].frame.minY() + 4));

    // The pointer over the second tile adds its outline and card; leaving takes them away again.
    const QPointF over(tiles[1].frame.minX() + tiles[1].frame.width / 2, tiles[1].frame.minY() + tiles[1].frame.height / 2);
    QMouseEvent move(QEvent::MouseMove, over, widget.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    EXPECT_NE(drawn(widget), first);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(drawn(widget), first);

    // New values draw new tiles: the first context is now productive.
    widget.setView(view({ { GroupKey::noProject(), { entry(1, 3000), entry(2, 600) } } }));
    EXPECT_NE(drawn(widget).pixel(inFirst), first.pixel(inFirst));
    widget.setView(view({ { GroupKey::noProject(), { entry(1, 3000, true), entry(2, 600) } } }));
    EXPECT_EQ(drawn(widget), first);

    // A new appearance draws them in its colours.
    QtTheme::apply(Appearance::dark);
    QApplication::processEvents();
    EXPECT_NE(drawn(widget).pixel(inFirst), first.pixel(inFirst));
    QtTheme::apply(Appearance::light);
    QApplication::processEvents();
    EXPECT_EQ(drawn(widget), first);
}

} // namespace
} // namespace quorvel

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QPainter>

#include "SharedUI/Charts/StatsCard.hpp"
#include "SharedUI/Charts/StatsCardRow.hpp"
#include "SharedUI/Charts/StatsCardRowLayout.hpp"
#include "SharedUI/Charts/StatsCardWidget.hpp"
#include "SharedUI/Charts/StatsLegend.hpp"
#include "SharedUI/Charts/StatsLegendWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;

// A card of a fixed ideal width whose height grows as it narrows.
StatsCardRow::Card card(double idealWidth, double area = 20'000)
{
    return { [=] { return Size { idealWidth, area / idealWidth }; }, [=](double width) { return std::ceil(area / width); } };
}

TEST(StatsCardRowTest, CardsStandSideBySideOnlyWhenEveryColumnIsWideEnough)
{
    const StatsCardRow row { 10, 260 };
    struct Case {
        const char* name;
        std::vector<StatsCardRow::Card> cards;
        double width;
        std::vector<Rect> frames;
    };
    const std::vector<Case> cases {
        { "two at 530: 260 each", { card(200), card(260) }, 530, { { 0, 0, 260, 77 }, { 270, 0, 260, 77 } } },
        { "two at 529: stacked", { card(200), card(260) }, 529, { { 0, 0, 529, 38 }, { 0, 48, 529, 38 } } },
        { "three at 800", { card(100), card(100), card(100) }, 800,
            { { 0, 0, 260, 77 }, { 270, 0, 260, 77 }, { 540, 0, 260, 77 } } },
        { "three at 799: stacked", { card(100), card(100), card(100) }, 799,
            { { 0, 0, 799, 26 }, { 0, 36, 799, 26 }, { 0, 72, 799, 26 } } },
        { "a 300-wide card at 610", { card(300), card(100) }, 610, { { 0, 0, 300, 67 }, { 310, 0, 300, 67 } } },
        { "a 300-wide card at 609: stacked", { card(300), card(100) }, 609, { { 0, 0, 609, 33 }, { 0, 43, 609, 33 } } },
        { "one card below the minimum: full width", { card(100) }, 200, { { 0, 0, 200, 100 } } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(row.place({ 0, 0, test.width, 1000 }, test.cards), test.frames);
    }
    // Side by side the row is as tall as its tallest card, each keeping its own height.
    const std::vector<StatsCardRow::Card> uneven { card(100, 26'000), card(100) };
    EXPECT_EQ(row.size(530, uneven), (Size { 530, 100 }));
    EXPECT_THAT(row.place({ 5, 7, 530, 100 }, uneven), ElementsAre(Rect { 5, 7, 260, 100 }, Rect { 275, 7, 260, 77 }));
    // Stacked: the heights and the gaps between them.
    EXPECT_EQ(row.size(529, uneven), (Size { 529, 50 + 38 + 10 }));
    // With the width open: one row at the natural width.
    EXPECT_EQ(row.size(std::nullopt, uneven).width, 530);
    EXPECT_TRUE(row.fittingColumnWidth(530, uneven));
    // Without cards: nothing high, as wide as proposed.
    EXPECT_EQ(row.size(400, {}), (Size { 400, 0 }));
    EXPECT_EQ(row.size(std::nullopt, {}), (Size { 0, 0 }));
}

TEST(StatsCardTest, WrappingAccessoryMovesUnderTheTitleWhenTheLineIsTooNarrow)
{
    // "Hourly usage": 12 characters, 84 points with the fixed measure; the legend is 100 wide.
    StatsCard card { .title = "Hourly usage", .accessory = Size { 100, 14 }, .wrapsAccessory = true };
    const double line = 84 + 16 + 100;
    EXPECT_EQ(card.lineWidth(test::fixedWidth), line);
    const auto wide = card.header(line, test::fixedWidth);
    EXPECT_FALSE(wide.wrapped);
    EXPECT_EQ(wide.height, 18);
    EXPECT_EQ(*wide.accessory, (Rect { line - 100, 2, 100, 14 }));
    const auto narrow = card.header(line - 1, test::fixedWidth);
    EXPECT_TRUE(narrow.wrapped);
    EXPECT_EQ(*narrow.accessory, (Rect { line - 101, 24, 100, 14 }));
    EXPECT_EQ(narrow.height, 38);
    EXPECT_EQ(narrow.title.width, 84);

    // Without wrapping the accessory stays on the line and the title gives way.
    card.wrapsAccessory = false;
    const auto squeezed = card.header(150, test::fixedWidth);
    EXPECT_FALSE(squeezed.wrapped);
    EXPECT_EQ(squeezed.height, 18);
    EXPECT_EQ(squeezed.title.width, 150 - 116);
    EXPECT_EQ(squeezed.accessory->x, 50);

    // The body takes the full inner width below the header.
    const auto layout = card.layout(300, [](double width) { return width / 4; }, test::fixedWidth);
    EXPECT_EQ(layout.content, (Rect { 12, 12 + 18 + 8, 276, 69 }));
    EXPECT_EQ(layout.height, 12 + 18 + 8 + 69 + 12);
}

TEST(StatsLegendTest, EntriesPlaceSwatchesBeforeTheirTitles)
{
    const StatsLegend legend { { { "Open", { StatsLegend::Swatch::square(ColorToken::productive),
                                               StatsLegend::Swatch::line(ColorToken::overBudget, true) } },
        { "Budget", {} } } };
    const auto layout = legend.layout(test::fixedWidth);
    ASSERT_EQ(layout.entries.size(), 2u);
    EXPECT_EQ(layout.entries[0].swatches[0].frame, (Rect { 0, 2, 10, 10 }));
    EXPECT_EQ(layout.entries[0].swatches[1].frame, (Rect { 12, 2, 14, 10 }));
    EXPECT_EQ(layout.entries[0].title.x, 30);
    EXPECT_EQ(layout.entries[1].title.x, 30 + 28 + 12); // only its title
    EXPECT_EQ(layout.size, (Size { 70 + 42, 14 }));

    const auto soft = StatsLegend::softProductivityItems(AppLanguage::Resolved::english);
    ASSERT_EQ(soft.size(), 2u);
    EXPECT_EQ(soft[0].title, "Productive");
    EXPECT_EQ(soft[0].swatches, std::vector { StatsLegend::Swatch::square(ColorToken::productiveSoft) });
    EXPECT_EQ(StatsLegend::productivityItems(AppLanguage::Resolved::korean)[1].swatches,
        std::vector { StatsLegend::Swatch::square(ColorToken::unproductive) });
}

TEST(StatsLegendTest, DashedLineSwatchIsFourOnThreeOff)
{
    StatsLegendWidget widget({ { { "Budget", { StatsLegend::Swatch::line(ColorToken::label, true),
                                               StatsLegend::Swatch::line(ColorToken::label, false) } } } });
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(QtTheme::color(ColorToken::surface));
    widget.render(&image);
    const auto row = [&](int from, int to) {
        std::string pattern;
        for (int x = from; x < to; ++x)
            pattern += test::near(image.pixelColor(x, 7), QtTheme::color(ColorToken::surface), 40) ? '.' : '#';
        return pattern;
    };
    EXPECT_EQ(row(0, 14), "####...####...");
    EXPECT_EQ(row(16, 30), "##############");
}

TEST(StatsCardTest, RowLayoutPlacesCardWidgets)
{
    QWidget page;
    auto* layout = new StatsCardRowLayout({ 10, 260 }, &page);
    auto* first = new StatsCardWidget("Open contexts", new QWidget);
    auto* second = new StatsCardWidget("Day total", new QWidget);
    layout->addWidget(first);
    layout->addWidget(second);
    page.resize(530, 200);
    page.show();
    layout->activate();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 260, first->heightForWidth(260)));
    EXPECT_EQ(second->geometry().left(), 270);
    page.resize(529, 200);
    layout->activate();
    EXPECT_EQ(second->geometry(), QRect(0, first->height() + 10, 529, second->heightForWidth(529)));

    // The card's surface inside its border.
    const QImage image = test::grabbed(*first);
    EXPECT_TRUE(test::near(image.pixelColor(first->width() / 2, first->height() - 4), QtTheme::color(ColorToken::surface)));
}

} // namespace
} // namespace quorvel

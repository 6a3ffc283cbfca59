#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QWidget>

#include "SharedUI/Contexts/ProjectTitleRow.hpp"

namespace quorvel {
namespace {

// A child of fixed ideal size whose height does not depend on its width, unless it wraps: then
// every `lineWidth` points of its ideal width that do not fit add a line.
ProjectTitleRow::Child child(double width, double height, std::optional<double> wrapsBelow = std::nullopt)
{
    return { { width, height }, [width, height, wrapsBelow](double offered) {
                return wrapsBelow && offered < width ? 2 * height : height;
            } };
}

TEST(ProjectTitleRowTest, TheBadgeGivesWayFirstDownToHalfTheRoom)
{
    struct Case {
        const char* name;
        std::optional<double> width;
        double title;
        double badge;
        std::vector<double> widths;
    };
    const std::vector<Case> cases {
        { "both fit", 200, 100, 40, { 100, 40 } },
        { "a narrow title keeps its width", 126, 50, 120, { 50, 70 } },
        { "a wide title leaves the badge half", 126, 200, 80, { 60, 60 } },
        { "a small badge keeps its width", 126, 200, 30, { 90, 30 } },
        { "narrower than the spacing", 4, 200, 30, { 0, 0 } },
        { "unspecified", std::nullopt, 200, 30, { 200, 30 } },
    };
    for (const auto& [name, width, title, badge, widths] : cases)
        EXPECT_EQ(ProjectTitleRow::widths(width, 6, { { title, 16 }, { badge, 14 } }), widths) << name;
    EXPECT_EQ(ProjectTitleRow::widths(50, 6, { { 80, 16 } }), (std::vector<double> { 50 })); // one child
    EXPECT_TRUE(ProjectTitleRow::widths(50, 6, {}).empty());
}

TEST(ProjectTitleRowTest, TheBadgeSitsOnTheTitlesFirstLine)
{
    const auto placed = ProjectTitleRow::frames(200, 6, { child(100, 16), child(40, 12) });
    EXPECT_EQ(placed, (std::vector<Rect> { { 0, 0, 100, 16 }, { 106, 2, 40, 12 } }));
    EXPECT_EQ(ProjectTitleRow::size(placed), (Size { 146, 16 }));

    const auto wrapped = ProjectTitleRow::frames(80, 6, { child(100, 16, 0), child(20, 12) });
    EXPECT_EQ(wrapped[0], (Rect { 0, 0, 54, 32 }));
    EXPECT_EQ(wrapped[1].y, 2); // centred on the first line, not on both
    EXPECT_EQ(ProjectTitleRow::size(wrapped).height, 32);

    const auto tall = ProjectTitleRow::frames(200, 6, { child(100, 10), child(40, 20) });
    EXPECT_EQ(tall[1].y, -5); // reaches above the row
    EXPECT_EQ(ProjectTitleRow::size(tall).height, 15);

    const auto single = ProjectTitleRow::frames(50, 6, { child(80, 16) });
    EXPECT_EQ(single, (std::vector<Rect> { { 0, 0, 50, 16 } }));
}

TEST(ProjectTitleRowTest, PlacesItsWidgetsInTheirFrames)
{
    QWidget row;
    auto* layout = new ProjectTitleRow(6, &row); // owned by the row
    auto* title = new QLabel("A long context name"); // owned by the row once added
    auto* badge = new QLabel("Project");
    layout->addWidget(title);
    layout->addWidget(badge);
    const QSize ideal = layout->sizeHint();
    EXPECT_EQ(ideal.width(), title->sizeHint().width() + 6 + badge->sizeHint().width());

    row.resize(ideal.width() / 2, ideal.height());
    layout->setGeometry(row.rect());
    const double room = ideal.width() / 2 - 6;
    EXPECT_EQ(badge->geometry().x(), title->geometry().right() + 1 + 6);
    EXPECT_LE(badge->width(), badge->sizeHint().width());
    EXPECT_NEAR(title->width() + badge->width(), room, 1);
}

} // namespace
} // namespace quorvel

#include "SharedUI/Contexts/ContextFill.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "SharedUI/Contexts/ContextFillPainter.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

TEST(ContextFill, StripesRiseAtFortyFiveDegreesFiveApart)
{
    const auto stripes = ContextFill::stripes(5, 66);
    ASSERT_EQ(stripes.size(), 15u);
    EXPECT_EQ(stripes.front(), (ContextFill::Segment { { -66, 66 }, { 0, 0 } }));
    EXPECT_EQ(stripes.back(), (ContextFill::Segment { { 4, 66 }, { 70, 0 } }));
    EXPECT_TRUE(ContextFill::stripes(0, 66).empty());
    EXPECT_TRUE(ContextFill::stripes(5, 0).empty());
}

TEST(ContextFill, OpacitiesScaleWithDim)
{
    const ContextFill timeline { {}, true, 1.0, 0.35, 0.28 };
    EXPECT_DOUBLE_EQ(timeline.hatchBackgroundOpacity(), 0.35 * 0.28);
    EXPECT_DOUBLE_EQ(timeline.stripeOpacity(), 0.28);
    EXPECT_DOUBLE_EQ((ContextFill { {}, true, 0.9, 0.35, 1 }.stripeOpacity()), 1.0);
    EXPECT_DOUBLE_EQ((ContextFill { {}, false, 1.0, 0.35, 0 }.solidOpacity()), 0);

    const ProvisionalFill provisional { {}, 0.5, 4, {} };
    EXPECT_DOUBLE_EQ(provisional.fillOpacity(), 0.09);
    EXPECT_DOUBLE_EQ(provisional.strokeOpacity(), 0.45);
    EXPECT_EQ(provisional.outline({ 10, 10, 20, 30 }), (Rect { 12, 12, 16, 26 }));
}

TEST(ContextFill, PaintsOnlyInsideItsFrame)
{
    QImage image(40, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ContextFillPainter::paint(painter, QRectF(10, 5, 5, 66), ContextFill { { 255, 0, 0 }, true, 1.0, 0.35, 1 });
        ContextFillPainter::paint(painter, QRectF(20, 5, 15, 66), ProvisionalFill { { 0, 0, 255 }, 1, 6, {} });
    }
    EXPECT_EQ(image.pixelColor(9, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(19, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(35, 40), QColor(Qt::white));
    // A solid outline 6 wide inside the frame's edge, the pale fill within.
    EXPECT_TRUE(test::near(image.pixelColor(20, 40), test::over(QColor(0, 0, 255), 0.9 + 0.1 * 0.18, Qt::white), 12));
    EXPECT_TRUE(test::near(image.pixelColor(27, 40), test::over(QColor(0, 0, 255), 0.18, Qt::white)));
}

TEST(ProjectBadge, InkFollowsTheColourAndUnknownsAreBlue)
{
    ProjectRecord project;
    project.name = "Launch";
    const auto badge = [&](const char* color) {
        project.color = color;
        return ProjectBadge { project, true, 1, true };
    };
    EXPECT_EQ(badge("yellow").ink(), (Rgba { 0, 0, 0, 0.8 }));
    EXPECT_EQ(badge("cyan").ink(), (Rgba { 0, 0, 0, 0.8 }));
    EXPECT_EQ(badge("blue").ink(), (Rgba { 255, 255, 255 }));
    EXPECT_EQ(badge("magenta").fill(), badge("blue").fill());
    EXPECT_EQ(badge("magenta").ink(), (Rgba { 255, 255, 255 }));
    project.icon = "no.such.symbol";
    EXPECT_EQ(badge("red").symbol(), "folder.fill");
    EXPECT_EQ(badge("red").horizontalPadding(), 4);
}

TEST(ContextMarks, PinnedHelpExplainsPinningOnASecondLine)
{
    const auto english = AppLanguage::Resolved::english;
    EXPECT_EQ(ContextMarks::help(ContextMarkKind::detected, english).find('\n'), std::string::npos);
    EXPECT_EQ(ContextMarks::help(ContextMarkKind::pinned, english), "Pinned\nA pinned context stays open when it is idle.");
    EXPECT_EQ(ContextMarks::symbol(ContextMarkKind::pinned), "pin.fill");
    EXPECT_EQ(ContextMarks::symbol(ContextMarkKind::detected), "sparkles");
}

} // namespace
} // namespace quorvel

#include "Quorvel/Sidebar/SidebarRowsWidget.hpp"

#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr auto english = AppLanguage::Resolved::english;

// A point of a row right of its title and trailing text: only the row's fill shows there.
QPoint emptyPartOf(const SidebarRows& rows, std::size_t index, int width)
{
    const Rect frame = rows.rowFrame(index, width);
    return { static_cast<int>(frame.maxX() - 70), static_cast<int>(frame.y + 4) };
}

TEST(SidebarRowsWidget, SelectedHoveredAndPlainRowsAreTintedByTheirState)
{
    SidebarRowsWidget widget(SidebarRows::sections(MainSection::timeline, english, nullptr, nullptr));
    widget.resize(360, static_cast<int>(widget.rows().height()));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 45), QPointF(100, 45), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move); // over the second row

    const QImage image = test::grabbed(widget);
    const QColor background = image.pixelColor(2, 15);
    const QColor ink = QtTheme::color(ColorToken::label);
    EXPECT_TRUE(test::near(image.pixelColor(emptyPartOf(widget.rows(), 0, 360)), test::over(ink, 0.1, background)));
    EXPECT_TRUE(test::near(image.pixelColor(emptyPartOf(widget.rows(), 1, 360)), test::over(ink, 0.05, background)));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    const QImage left = test::grabbed(widget);
    EXPECT_TRUE(test::near(left.pixelColor(emptyPartOf(widget.rows(), 1, 360)), background));
    EXPECT_FALSE(test::near(left.pixelColor(emptyPartOf(widget.rows(), 1, 360)), test::over(ink, 0.05, background), 1));
}

TEST(SidebarRowsWidget, TheUpdateRowShowsOnlyWithAVersionAndClicksReachTheModel)
{
    int settings = 0;
    SidebarRowsWidget widget(SidebarRows::footer(std::nullopt, english, nullptr, nullptr, [&] { ++settings; }));
    widget.resize(360, 100);
    EXPECT_EQ(widget.height(), 30);

    widget.setRows(SidebarRows::footer(std::string("2.4.1"), english, nullptr, nullptr, [&] { ++settings; }));
    EXPECT_EQ(widget.height(), 62);
    const QImage image = test::grabbed(widget);
    // The version is drawn at the update row's right end, in the secondary ink.
    const Rect update = widget.rows().rowFrame(0, 360);
    bool inked = false;
    for (int x = static_cast<int>(update.maxX()) - 30; x < static_cast<int>(update.maxX()) - 8; ++x)
        for (int y = static_cast<int>(update.y) + 8; y < static_cast<int>(update.maxY()) - 8; ++y)
            inked = inked || !test::near(image.pixelColor(x, y), image.pixelColor(2, 15), 30);
    EXPECT_TRUE(inked);

    const QPointF onSettings(100, 45);
    QMouseEvent release(
        QEvent::MouseButtonRelease, onSettings, onSettings, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    EXPECT_EQ(settings, 1);
}

} // namespace
} // namespace quorvel

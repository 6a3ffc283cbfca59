#include "Quorvel/Sidebar/SidebarRowsWidget.hpp"

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

#include <ostream>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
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

// What assistive technology finds of the rows: one button per row shown, by its title, with its
// trailing text and its selection.
struct ReadRow {
    std::string name;
    std::string description;
    bool isSelected = false;
    QRect frame;
    bool operator==(const ReadRow&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ReadRow& row)
    {
        return out << row.name << " (" << row.description << (row.isSelected ? ", selected" : "") << ") at "
                   << row.frame.x() << "," << row.frame.y() << " " << row.frame.width() << "x" << row.frame.height();
    }
};

std::vector<ReadRow> read(const SidebarRowsWidget& widget)
{
    std::vector<ReadRow> rows;
    for (auto* standIn : widget.findChildren<AccessibleStandIn*>()) {
        if (standIn->isHidden())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(standIn);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        rows.push_back({ accessible->text(QAccessible::Name).toStdString(),
            accessible->text(QAccessible::Description).toStdString(), accessible->state().selected != 0, standIn->geometry() });
    }
    return rows;
}

TEST(SidebarRowsWidget, EachRowIsAButtonThatAssistiveTechnologyReadsAndPresses)
{
    std::vector<MainSection> chosen;
    SidebarRowsWidget sections(SidebarRows::sections(
        MainSection::stats, english, nullptr, [&](MainSection section) { chosen.push_back(section); }));
    sections.resize(240, static_cast<int>(sections.rows().height()));
    sections.show();
    EXPECT_EQ(read(sections), (std::vector<ReadRow> { { "Timeline", "", false, QRect(8, 0, 224, 30) },
                                   { "Statistics", "", true, QRect(8, 32, 224, 30) } }));
    QAccessible::queryAccessibleInterface(sections.findChildren<AccessibleStandIn*>().front())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, std::vector { MainSection::timeline });

    // The update row comes and goes above the settings row.
    int settings = 0;
    SidebarRowsWidget footer(SidebarRows::footer(std::string("2.4.1"), english, nullptr, nullptr, [&] { ++settings; }));
    footer.resize(240, 100);
    footer.show();
    EXPECT_EQ(read(footer), (std::vector<ReadRow> { { "Update Available", "2.4.1", false, QRect(8, 0, 224, 30) },
                                { "Settings", "", false, QRect(8, 32, 224, 30) } }));
    footer.setRows(SidebarRows::footer(std::nullopt, english, nullptr, nullptr, [&] { ++settings; }));
    EXPECT_EQ(read(footer), (std::vector<ReadRow> { { "Settings", "", false, QRect(8, 0, 224, 30) } }));
}

} // namespace
} // namespace quorvel

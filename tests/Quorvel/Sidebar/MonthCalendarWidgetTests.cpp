#include "Quorvel/Sidebar/MonthCalendarWidget.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using test::near;

QColor qColor(SystemColor color)
{
    const Rgba rgba = SystemColors::color(color);
    return QColor(rgba.red, rgba.green, rgba.blue);
}

// March 2026 in New York on March 11, March 9 selected, drawn 240 points wide.
class MonthCalendarWidgetTest : public testing::Test {
protected:
    MonthCalendarWidgetTest()
    {
        widget.resize(240, static_cast<int>(MonthCalendar::height()));
    }

    // The square behind a day's number, and a point inside its circle clear of the digits.
    QRect square(Date day) const
    {
        const auto cells = calendar.cells();
        for (std::size_t index = 0; index < cells.size(); ++index) {
            if (cells[index].day == day) {
                const Rect frame = MonthCalendar::circleFrame(index, 240);
                return QRect(static_cast<int>(frame.x), static_cast<int>(frame.y), 24, 24);
            }
        }
        return {};
    }
    static QPoint insideCircle(const QRect& square) { return { square.left() + 4, square.center().y() }; }
    static bool hasInk(const QImage& image, const QRect& square, const QColor& ink)
    {
        for (int x = square.left(); x <= square.right(); ++x) {
            for (int y = square.top(); y <= square.bottom(); ++y) {
                if (near(image.pixelColor(x, y), ink, 30))
                    return true;
            }
        }
        return false;
    }

    const test::WallClock wall { "America/New_York" };
    AppCalendar appCalendar = wall.calendar();
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    boost::asio::io_context context;
    std::vector<Date> selected;
    MonthCalendar calendar { { [this] { return appCalendar; }, [this] { return language; },
                                 std::make_shared<VirtualClock>(wall(2026, 3, 11, 13, 30)), NotificationCenter::make(),
                                 context.get_executor(), nullptr, nullptr },
        wall(2026, 3, 9), [this](Date day) { selected.push_back(day); } };
    MonthCalendarWidget widget { calendar };
};

TEST_F(MonthCalendarWidgetTest, DrawsTheSelectionOnACircleAndTodayInRed)
{
    const QColor red = qColor(SystemColor::red);
    QImage image = test::grabbed(widget);
    const QColor background = image.pixelColor(2, 2);
    const QRect today = square(wall(2026, 3, 11));
    const QRect chosen = square(wall(2026, 3, 9));
    EXPECT_TRUE(near(image.pixelColor(insideCircle(chosen)), qColor(SystemColor::gray)));
    EXPECT_TRUE(hasInk(image, chosen, Qt::white));
    EXPECT_TRUE(near(image.pixelColor(insideCircle(today)), background)); // no circle
    EXPECT_TRUE(hasInk(image, today, red));

    // A click on today selects it: white on red.
    const QPointF point = QRectF(today).center();
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    EXPECT_EQ(selected, std::vector<Date> { wall(2026, 3, 11) });
    image = test::grabbed(widget);
    EXPECT_TRUE(near(image.pixelColor(insideCircle(today)), red));
    EXPECT_TRUE(hasInk(image, today, Qt::white));
    EXPECT_TRUE(near(image.pixelColor(insideCircle(chosen)), background));
}

TEST_F(MonthCalendarWidgetTest, InKoreanTheWeekdayRowStillStartsWithSunday)
{
    appCalendar = AppCalendar("ko_KR", "America/New_York");
    language = AppLanguage::Resolved::korean;
    const QImage image = test::grabbed(widget);

    // The first column shows what "일" (Sunday) looks like drawn there, the last "토" (Saturday).
    const auto expected = [&](std::size_t column, const char* name) {
        QImage reference(image.size(), image.format());
        reference.fill(image.pixelColor(2, 2));
        QPainter painter(&reference);
        painter.setFont(QtFonts::font(TextStyle::subheadline));
        painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
        const Rect frame = MonthCalendar::weekdayFrame(column, 240);
        painter.drawText(QRectF(frame.x, frame.y, frame.width, frame.height), Qt::AlignCenter | Qt::TextSingleLine,
            QString::fromUtf8(name));
        painter.end();
        const QRect area(static_cast<int>(frame.x), static_cast<int>(frame.y), static_cast<int>(frame.width),
            static_cast<int>(frame.height));
        return reference.copy(area) == image.copy(area);
    };
    EXPECT_TRUE(expected(0, "일"));
    EXPECT_FALSE(expected(0, "월"));
    EXPECT_TRUE(expected(6, "토"));
}

} // namespace
} // namespace quorvel

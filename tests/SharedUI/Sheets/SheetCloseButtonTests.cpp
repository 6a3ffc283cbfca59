#include <gtest/gtest.h>
#include <QTest>
#include <QVBoxLayout>

#include "tests/SharedUI/PixelProbe.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetCloseButton.hpp"

namespace quorvel {
namespace {

struct CloseButtonFixture : testing::Test {
    CloseButtonFixture()
    {
        button = new SheetCloseButton([this] { ++closes; }, AppLanguage::Resolved::korean, &sheet);
        sheet.resize(300, 200);
        button->move(sheet.width() - button->width(), 0);
        sheet.show();
        sheet.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }

    QWidget sheet;
    SheetCloseButton* button;
    int closes = 0;
};

TEST_F(CloseButtonFixture, EscapeAndAClickInsideTheCircleCloseOnce)
{
    EXPECT_EQ(button->size(), QSize(46, 46));
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8("닫기"));

    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(23, 23));
    EXPECT_EQ(closes, 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(23, 13)); // the circle's top edge
    EXPECT_EQ(closes, 3);
}

TEST_F(CloseButtonFixture, ClicksInTheRoomAroundTheCircleDoNothing)
{
    for (const QPoint point : { QPoint(5, 5), QPoint(23, 8), QPoint(40, 23), QPoint(14, 14) })
        QTest::mouseClick(button, Qt::LeftButton, {}, point);
    EXPECT_EQ(closes, 0);
}

TEST_F(CloseButtonFixture, DrawsAQuietDiscWithTheMark)
{
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    button->render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
    EXPECT_GT(qAlpha(image.pixel(14, 23)), 0); // the disc beside the mark
    EXPECT_NE(image.pixel(23, 23), image.pixel(14, 23)); // the mark in the middle
}

} // namespace
} // namespace quorvel

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "SharedUI/Widgets/TextFocusReleaser.hpp"

namespace quorvel {
namespace {

class TextFocusReleaserTest : public testing::Test {
protected:
    TextFocusReleaserTest()
    {
        auto* column = new QVBoxLayout(&window); // owned by the window
        field = new QLineEdit;
        button = new QPushButton("Save");
        column->addWidget(field);
        column->addWidget(button);
        window.resize(200, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        releaser.start();
        releaser.start(); // once is enough
    }

    static void press(QWidget* widget, Qt::MouseButton which)
    {
        const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), which, which, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    int releases = 0;
    std::optional<std::string> object; // of the last release
    NotificationObserver observer = center->addObserver(TextFocusReleaser::didReleaseNotification, std::nullopt,
        [this](const Notification& notification) {
            ++releases;
            object = notification.object;
        });
    TextFocusReleaser releaser { center };
    QWidget window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(TextFocusReleaserTest, APressOnTheFieldKeepsEditing)
{
    ASSERT_TRUE(field->hasFocus());
    press(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(releases, 0);
}

TEST_F(TextFocusReleaserTest, APressElsewhereEndsEditingAndStillReachesItsTarget)
{
    for (auto which : { Qt::LeftButton, Qt::RightButton }) {
        field->setFocus();
        press(button, which);
        EXPECT_FALSE(field->hasFocus());
    }
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(object, TextFocusReleaser::windowObject(&window)); // names the window it happened in
    EXPECT_TRUE(button->isDown()); // the left press reached the button
    press(button, Qt::LeftButton); // nothing has focus now
    EXPECT_EQ(releases, 2);
}

} // namespace
} // namespace quorvel

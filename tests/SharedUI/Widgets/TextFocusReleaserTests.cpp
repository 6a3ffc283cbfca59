#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "SharedUI/Widgets/NonTextControls.hpp"
#include "SharedUI/Widgets/TextFocusReleaser.hpp"

namespace quorvel {
namespace {

// A widget that counts the presses it gets.
class Surface : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class TextFocusReleaserTest : public testing::Test {
protected:
    TextFocusReleaserTest()
    {
        auto* column = new QVBoxLayout(&window); // owned by the window, as everything below
        field = new QLineEdit;
        button = new QPushButton("Save");
        about = new QPlainTextEdit; // its viewport paints its own background
        spin = new QSpinBox;
        pickerField = new QComboBox;
        pickerField->setEditable(true);
        framedTime = new QWidget;
        auto* frame = new QHBoxLayout(framedTime);
        frame->setContentsMargins(10, 4, 2, 4);
        time = new QTimeEdit;
        frame->addWidget(time);
        framedTime->setFocusProxy(time);
        box = new QCheckBox("Productive");
        menu = new QComboBox;
        menu->addItems({ "One", "Two" });
        boxRow = new QWidget; // a painted row whose label toggles a box
        NonTextControls::mark(*boxRow);
        auto* rowParts = new QHBoxLayout(boxRow);
        rowLabel = new QLabel("09:00–10:00 Drafting");
        rowParts->addWidget(rowLabel);
        surface = new Surface;
        surface->setMinimumHeight(30);
        for (QWidget* widget : std::initializer_list<QWidget*> {
                 field, button, about, spin, pickerField, framedTime, box, menu, boxRow, surface })
            column->addWidget(widget);
        window.resize(300, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        releaser.start();
        releaser.start(); // once is enough
    }

    // A press where the user would press: on the widget shown at that point of `widget`.
    static void press(QWidget* widget, Qt::MouseButton which, std::optional<QPoint> at = std::nullopt)
    {
        const QPoint inWindow = widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
        QWidget* target = widget->window()->childAt(inWindow);
        ASSERT_TRUE(target);
        const QPointF local = target->mapFrom(widget->window(), inWindow);
        QMouseEvent event(QEvent::MouseButtonPress, local, target->mapToGlobal(local), which, which, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        if (auto* popUp = qobject_cast<QComboBox*>(widget))
            popUp->hidePopup(); // a press opens its list, which takes the keyboard while it shows
    }

    static bool isEditing(const QWidget& control)
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused && (focused == &control || control.isAncestorOf(focused));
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
    QPlainTextEdit* about = nullptr;
    QSpinBox* spin = nullptr;
    QComboBox* pickerField = nullptr;
    QWidget* framedTime = nullptr;
    QTimeEdit* time = nullptr;
    QCheckBox* box = nullptr;
    QComboBox* menu = nullptr;
    QWidget* boxRow = nullptr;
    QLabel* rowLabel = nullptr;
    Surface* surface = nullptr;
};

TEST_F(TextFocusReleaserTest, APressOnTheFieldKeepsEditing)
{
    ASSERT_TRUE(field->hasFocus());
    press(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(releases, 0);
}

TEST_F(TextFocusReleaserTest, APressAnywhereOnATextControlKeepsItsEditing)
{
    struct Case {
        const char* what;
        QWidget* control;
        QPoint at;
    };
    const QPoint corner(1, 1);
    const auto rightEdge = [](QWidget* widget) { return QPoint(widget->width() - 3, widget->height() / 2); };
    const std::vector<Case> cases {
        { "a text view's viewport", about, about->rect().center() },
        { "a text view's frame", about, corner },
        { "a spin box's arrows", spin, rightEdge(spin) },
        { "a spin box's digits", spin, QPoint(4, spin->height() / 2) },
        { "an editable pop-up's arrow", pickerField, rightEdge(pickerField) },
        { "the margin of a field that passes its focus on", framedTime, QPoint(3, framedTime->height() / 2) },
        { "the digits of that field", framedTime, time->geometry().center() },
    };
    for (const auto& [what, control, at] : cases) {
        control->setFocus();
        ASSERT_TRUE(isEditing(*control)) << what;
        press(control, Qt::LeftButton, at);
        EXPECT_TRUE(isEditing(*control)) << "a press on " << what << " ended the editing";
        press(surface, Qt::LeftButton);
        EXPECT_FALSE(isEditing(*control)) << "a press beside " << what << " left it editing";
    }
    EXPECT_EQ(releases, static_cast<int>(cases.size()));
}

TEST_F(TextFocusReleaserTest, APressElsewhereEndsEditingAndStillReachesItsTarget)
{
    for (auto which : { Qt::LeftButton, Qt::RightButton }) {
        field->setFocus();
        press(surface, which);
        EXPECT_FALSE(field->hasFocus());
    }
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(object, TextFocusReleaser::windowObject(&window)); // names the window it happened in
    EXPECT_EQ(surface->presses, 2);
    press(surface, Qt::LeftButton); // nothing has focus now
    EXPECT_EQ(releases, 2);
}

TEST_F(TextFocusReleaserTest, APressOnAControlThatTakesNoTextLeavesTheKeyboardInTheField)
{
    const std::vector<std::pair<const char*, QWidget*>> controls {
        { "a button", button }, { "a check box", box }, { "a pop-up menu", menu }, { "a marked row's label", rowLabel } };
    for (const auto& [what, control] : controls) {
        for (auto which : { Qt::LeftButton, Qt::RightButton }) {
            press(control, which);
            EXPECT_TRUE(field->hasFocus()) << "a press on " << what << " took the keyboard from the field";
        }
    }
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(button->isDown()); // the press still reached the button
}

} // namespace
} // namespace quorvel

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "SharedUI/Widgets/FocusEffects.hpp"
#include "SharedUI/Widgets/FocusMark.hpp"

namespace quorvel {
namespace {

// A control that paints itself, as the app's painted buttons do.
class PaintedButton : public QAbstractButton {
protected:
    void paintEvent(QPaintEvent*) override { }
};

// The ring marks the controls the style leaves unmarked: those that paint themselves, and every
// control of an area without focus effects, in the quieter look there; never a text field.
TEST(FocusMarkTest, MarksTheControlsTheStyleLeavesUnmarked)
{
    QWidget window;
    auto* painted = new PaintedButton;
    auto* standard = new QPushButton("Add");
    auto* box = new QCheckBox("Productive");
    auto* field = new QLineEdit;
    auto* sheet = new QWidget;
    FocusEffects::switchOff(*sheet);
    auto* sheetButton = new QPushButton("Create", sheet);
    auto* sheetBox = new QCheckBox("Productive", sheet);
    auto* sheetField = new QLineEdit(sheet);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* widget : std::initializer_list<QWidget*> { painted, standard, box, field, sheet })
        layout->addWidget(widget);

    const std::vector<std::tuple<const char*, QWidget*, bool>> cases {
        { "a painted button", painted, true },
        { "a push button", standard, false },
        { "a check box", box, false },
        { "a field", field, false },
        { "a push button in a sheet", sheetButton, true },
        { "a check box in a sheet", sheetBox, true },
        { "a field in a sheet", sheetField, false },
    };
    for (const auto& [what, widget, marked] : cases)
        EXPECT_EQ(FocusMark::marks(*widget), marked) << what;
    EXPECT_EQ(FocusMark::strengthFor(*painted), FocusMark::Strength::full);
    EXPECT_EQ(FocusMark::strengthFor(*sheetBox), FocusMark::Strength::quiet);
}

// The ring follows the keyboard as Tab moves it, and goes when a click gives it to a field.
TEST(FocusMarkTest, TheRingFollowsTabAndGoesWithAClick)
{
    QWidget window;
    auto* field = new QLineEdit;
    auto* first = new PaintedButton;
    first->setFocusPolicy(Qt::TabFocus);
    auto* second = new PaintedButton;
    second->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* widget : std::initializer_list<QWidget*> { field, first, second })
        layout->addWidget(widget);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto ring = [&]() -> const QFocusFrame* {
        for (const auto* frame : window.findChildren<QFocusFrame*>())
            if (frame->isVisible())
                return frame;
        return nullptr;
    };
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ring());
    EXPECT_EQ(ring()->widget(), first);
    second->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ring());
    EXPECT_EQ(ring()->widget(), second);
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ring());
}

} // namespace
} // namespace quorvel

// The productivity toggles as the buttons a user reaches by pointer, keyboard and accessibility,
// over a real settings file, drawn offscreen.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Charts/StatsProductivityToggleButton.hpp"
#include "SharedUI/Charts/StatsProductivityTogglesWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Selection = OpenCloseCounts::Selection;
using enum ContextProductivity;

class StatsProductivityTogglesWidgetTest : public testing::Test {
protected:
    StatsProductivityTogglesWidgetTest()
    {
        widget.resize(widget.sizeHint());
        widget.onChange([this](Selection selection) { reported.push_back(selection); });
    }

    static void pressSpace(QWidget* button)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(button, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(button, &release);
    }

    static void click(QWidget* button)
    {
        const QPointF centre = QRectF(button->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }

    // What assistive technology reads of the productivity's toggle.
    struct Reading {
        std::string name;
        bool checkable = false;
        bool checked = false;
        bool focusable = false;
    };
    Reading read(ContextProductivity productivity) const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget.button(productivity));
        if (!accessible)
            return {};
        const QAccessible::State state = accessible->state();
        return { accessible->text(QAccessible::Name).toStdString(), bool(state.checkable), bool(state.checked),
            bool(state.focusable) };
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", NotificationCenter::make()), "quorvel");
    StatsProductivityTogglesWidget widget { StatsProductivityChoice(defaults, StatsProductivityChoice::openCloseKey),
        AppLanguage::Resolved::english };
    std::vector<Selection> reported;
};

TEST_F(StatsProductivityTogglesWidgetTest, EachToggleIsANamedButtonThatReadsCheckedWhileOn)
{
    const Reading on = read(productive);
    EXPECT_EQ(on.name, "Productive");
    EXPECT_TRUE(on.checkable);
    EXPECT_TRUE(on.checked);
    EXPECT_TRUE(on.focusable);
    const Reading off = read(unproductive);
    EXPECT_EQ(off.name, "Unproductive");
    EXPECT_FALSE(off.checked);
    EXPECT_TRUE(widget.button(unproductive)->focusPolicy() & Qt::TabFocus);

    // The square of the toggle that is on is filled with its colour, the other one's is not.
    const QImage image = test::grabbed(widget);
    const auto& productiveSquare = widget.button(productive)->toggle().square;
    const auto& unproductiveSquare = widget.button(unproductive)->toggle().square;
    EXPECT_TRUE(test::near(test::centre(image, productiveSquare), QtTheme::color(ColorToken::productive), 12));
    EXPECT_FALSE(test::near(test::centre(image, unproductiveSquare), QtTheme::color(ColorToken::unproductive), 60));
}

TEST_F(StatsProductivityTogglesWidgetTest, MouseSpaceBarAndAccessibleToggleWorkTheTogglesAndKeepOneOn)
{
    pressSpace(widget.button(productive)); // the only one on
    EXPECT_TRUE(read(productive).checked);
    EXPECT_TRUE(reported.empty());

    click(widget.button(unproductive));
    EXPECT_TRUE(read(unproductive).checked);
    EXPECT_TRUE(read(productive).checked);

    pressSpace(widget.button(productive));
    EXPECT_FALSE(read(productive).checked);

    for (const auto productivity : { productive, unproductive, productive }) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget.button(productivity));
        ASSERT_TRUE(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    EXPECT_TRUE(read(productive).checked) << "the only one on";
    EXPECT_FALSE(read(unproductive).checked);

    EXPECT_EQ(reported, (std::vector { Selection::both, Selection::unproductive, Selection::both, Selection::productive }));
    EXPECT_EQ(defaults->string(StatsProductivityChoice::openCloseKey), "productive");
}

} // namespace
} // namespace quorvel

// The rules tab's page on a real X display with a window manager, driven by xdotool: a switch
// flipped in the list, a prompt typed in the editor, and what reaches the settings file and the
// helper.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "Quorvel/Rules/PromptEditor.hpp"
#include "Quorvel/Rules/RuleEditorWidget.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "Quorvel/Rules/RulePromptSectionWidget.hpp"
#include "Quorvel/Rules/RuleRowWidget.hpp"
#include "Quorvel/Rules/RuleSettingsWidget.hpp"
#include "tests/Quorvel/Rules/RuleEditingFixture.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

constexpr auto english = AppLanguage::Resolved::english;

class RulePageDesktopTest : public test::RuleEditingFixture {
protected:
    RulePageDesktopTest()
    {
        page = new RuleSettingsWidget(std::make_unique<RuleListModel>(sources()), &window);
        page->resize(640, 860);
        window.resize(640, 860);
        window.move(60, 40);
        window.show();
        EXPECT_TRUE(settles([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    }

    static bool settles(const std::function<bool()>& condition)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    static void click(const QWidget& widget, QPoint at)
    {
        const QPoint global = widget.mapToGlobal(at);
        test::DesktopApplication::desktop().xdotool(
            { "mousemove", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
    }

    static void click(const QWidget& widget)
    {
        click(widget, widget.rect().center());
    }

    RuleRowWidget& row(std::size_t index) const { return *page->rows().at(index); }

    QWidget window;
    RuleSettingsWidget* page; // owned by the window
};

TEST_F(RulePageDesktopTest, AFlippedSwitchAndATypedPromptAreStoredAndAnnouncedOnceTypingStops)
{
    // The list shows the built-in rules in their order: split is the fourth.
    click(row(3).onSwitch());
    ASSERT_TRUE(settles([&] { return rules->settings().turnedOff.contains("split"); }));
    settle();
    EXPECT_EQ(heardOf("rulesChanged").size(), 1u);

    // The rows were drawn again from the store: wait until they are laid out.
    ASSERT_TRUE(settles([&] { return row(2).isVisible() && row(2).y() > row(1).y() && row(1).y() > row(0).y(); }));
    click(row(2), QPoint(40, 12)); // link, on its name
    ASSERT_TRUE(settles([&] { return page->editor() != nullptr && page->editor()->isVisible(); }));
    ASSERT_EQ(page->editor()->model().draft().id, "link");
    PromptEditor& prompt = page->editor()->promptSection().editor();
    const std::string before = rules->settings().rule("link", english, true)->prompt;
    page->editor()->findChild<QScrollArea*>()->ensureWidgetVisible(&prompt);
    ASSERT_TRUE(settles([&] { return prompt.isVisible() && !prompt.visibleRegion().isEmpty(); }));
    click(prompt, QPoint(20, 10));
    ASSERT_TRUE(settles([&] { return prompt.hasFocus(); }));
    test::DesktopApplication::desktop().xdotool({ "key", "ctrl+End" });
    test::DesktopApplication::desktop().xdotool({ "type", "--delay", "15", " Keep names short." });
    ASSERT_TRUE(settles([&] { return prompt.prompt() == before + " Keep names short."; })) << prompt.prompt();
    EXPECT_EQ(&page->editor()->promptSection().editor(), &prompt); // typing kept the editor

    click(page->editor()->backButton());
    ASSERT_TRUE(settles([&] { return page->editor() == nullptr && page->list().isVisible(); }));
    settle();
    EXPECT_EQ(storedRules().rule("link", english, true)->prompt, before + " Keep names short.");
    EXPECT_TRUE(storedRules().turnedOff.contains("split"));
    EXPECT_EQ(heardOf("rulesChanged").size(), 2u);
}

} // namespace
} // namespace quorvel

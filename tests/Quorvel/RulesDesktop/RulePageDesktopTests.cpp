// The rules tab's page on a real X display with a window manager, driven by xdotool: a switch
// flipped in the list, a prompt typed in the editor, and what reaches the settings file and the
// helper; the wheel down a long rule's page.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// The wheel over the prompt of the longest built-in rule turns the prompt's text while there is
// text below, and the page after that: every turn moves one or the other, and the page comes to
// its end, where the reset button lies wholly in the window and opens its alert.
TEST_F(RulePageDesktopTest, TheWheelOverALongPromptTurnsItsTextToItsEndAndThenThePage)
{
    ASSERT_TRUE(settles([&] { return row(0).isVisible(); }));
    click(row(0), QPoint(40, 12)); // Quick judgment, on its name
    ASSERT_TRUE(settles([&] { return page->editor() != nullptr && page->editor()->isVisible(); }));
    RuleEditorWidget& editor = *page->editor();
    ASSERT_EQ(editor.model().draft().id, "quick");
    QToolButton* addTrigger = nullptr;
    for (auto* button : editor.findChildren<QToolButton*>())
        if (button->text() == "Add Trigger")
            addTrigger = button;
    ASSERT_NE(addTrigger, nullptr);
    ASSERT_TRUE(settles([&] { return !addTrigger->visibleRegion().isEmpty(); }));
    click(*addTrigger);
    ASSERT_TRUE(settles([&] { return editor.triggers().size() == 2 && editor.actionButton().isEnabled(); }));

    PromptEditor& prompt = editor.promptSection().editor();
    QScrollBar& text = *prompt.verticalScrollBar();
    QScrollArea& scrolled = *editor.findChild<QScrollArea*>();
    QScrollBar& pageBar = *scrolled.verticalScrollBar();
    scrolled.ensureWidgetVisible(&prompt, 0, 0);
    ASSERT_TRUE(settles([&] { return !prompt.visibleRegion().isEmpty() && text.maximum() > 0; }));
    ASSERT_EQ(text.value(), 0);
    const QPoint over = prompt.mapToGlobal(prompt.rect().center());
    test::DesktopApplication::desktop().movePointer({ over.x(), over.y() });
    const auto position = [&] { return std::pair { text.value(), pageBar.value() }; };
    for (int turn = 0; turn < 200 && pageBar.value() < pageBar.maximum(); ++turn) {
        const auto before = position();
        test::DesktopApplication::desktop().xdotool({ "click", "5" });
        ASSERT_TRUE(settles([&] { return position() != before; }))
            << "turn " << turn << " moved nothing, prompt at " << text.value() << " of " << text.maximum() << ", page at "
            << pageBar.value() << " of " << pageBar.maximum();
        if (position().second != before.second)
            EXPECT_EQ(text.value(), text.maximum()) << "the page moved while the prompt had text below";
    }
    ASSERT_EQ(pageBar.value(), pageBar.maximum());
    EXPECT_EQ(text.value(), text.maximum());

    QPushButton& reset = editor.actionButton();
    const QRect shown(reset.mapTo(&window, QPoint(0, 0)), reset.size());
    EXPECT_TRUE(window.rect().contains(shown)) << "the reset button lies at " << shown.y() << "–" << shown.bottom()
                                               << " of a window " << window.height() << " high";
    click(reset);
    EXPECT_TRUE(settles([&] { return editor.alert() != nullptr && editor.alert()->isVisible(); }));
}

} // namespace
} // namespace quorvel

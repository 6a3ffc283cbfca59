// The prompt section on a real X display with a window manager, driven by xdotool: a token
// chosen from the insert menu lands where the user clicked, however the menu took the focus.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QTextCursor>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "Quorvel/Rules/PromptEditorController.hpp"
#include "Quorvel/Rules/RulePromptSectionWidget.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

// A window with the prompt section of a custom rule, bound to its prompt as the rule editor binds it.
class PromptSectionDesktopTest : public testing::Test {
protected:
    PromptSectionDesktopTest()
    {
        rule.prompt = "Hello world";
        section = new RulePromptSectionWidget(RulePromptSection(rule, english), rule.prompt, controller,
            [this](const std::string& text) {
                rule.prompt = text;
                section->setSection(RulePromptSection(rule, english), rule.prompt);
            },
            &window);
        section->move(10, 10);
        section->resize(580, 380);
        window.resize(600, 400);
        window.move(100, 100);
        window.show();
        EXPECT_TRUE(settles([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    }

    ~PromptSectionDesktopTest() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }

    static bool settles(const std::function<bool()>& condition)
    {
        return test::waitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    void click(const QPoint& global) const
    {
        test::DesktopApplication::desktop().xdotool(
            { "mousemove", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
    }

    // Clicks the prompt just before the character at `position`.
    void clickPrompt(int position)
    {
        QTextCursor cursor(section->editor().document());
        cursor.setPosition(position);
        click(section->editor().viewport()->mapToGlobal(section->editor().cursorRect(cursor).center()));
        ASSERT_TRUE(settles([&] { return section->editor().hasFocus() && section->editor().textCursor().position() == position; }));
    }

    // Opens the insert menu with a click and chooses the token's entry with another.
    void choose(const std::string& token)
    {
        click(section->insertButton().mapToGlobal(section->insertButton().rect().center()));
        QMenu& menu = section->insertMenu();
        ASSERT_TRUE(settles([&] { return menu.isVisible() && menu.windowHandle() && menu.windowHandle()->isExposed(); }));
        const std::string title = token.substr(2, token.size() - 4) + " — ";
        for (QAction* action : menu.actions()) {
            if (action->text().toStdString().starts_with(title)) {
                click(menu.mapToGlobal(menu.actionGeometry(action).center()));
                ASSERT_TRUE(settles([&] { return !menu.isVisible(); }));
                return;
            }
        }
        FAIL() << "no entry for " << token;
    }

    void xdotool(std::vector<std::string> arguments) const
    {
        test::DesktopApplication::desktop().xdotool(std::move(arguments));
    }

    static constexpr auto english = AppLanguage::Resolved::english;
    ContextRule rule = ContextRule::newCustom("R", english);
    std::shared_ptr<PromptEditorController> controller = std::make_shared<PromptEditorController>();
    QWidget window;
    RulePromptSectionWidget* section; // owned by the window
};

TEST_F(PromptSectionDesktopTest, TokensFromTheMenuLandAtTheClickOneUndoStepEachAndTypingStaysAsTyped)
{
    clickPrompt(5);
    choose("{{guess}}");
    ASSERT_TRUE(settles([&] { return rule.prompt == "Hello{{guess}} world"; })) << rule.prompt;
    choose("{{attach}}");
    ASSERT_TRUE(settles([&] { return rule.prompt == "Hello{{guess}}{{attach}} world"; })) << rule.prompt;
    EXPECT_TRUE(section->editor().hasFocus());

    xdotool({ "key", "ctrl+z" });
    ASSERT_TRUE(settles([&] { return rule.prompt == "Hello{{guess}} world"; })) << rule.prompt;
    xdotool({ "type", "--delay", "20", " -- \"quoted\" 'too'" });
    EXPECT_TRUE(settles([&] { return rule.prompt == "Hello{{guess}} -- \"quoted\" 'too' world"; })) << rule.prompt;
}

} // namespace
} // namespace quorvel

// The staged app's fields take what is typed after a click: a click anywhere in the box drawn
// round a text control reaches the control, and a click on a part of a time field selects it, so
// that typing replaces it.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "CapturePolicy/WorkSchedule.hpp"
#include "Platform/Accessibility/AccessibilitySwitch.hpp"
#include "Quorvel/Settings/ModelSearchList.hpp"
#include "tests/Quorvel/App/AccessibleTexts.hpp"
#include "tests/Quorvel/App/MainWindowDesktopFixture.hpp"
#include "tests/support/ScopedEnvironment.hpp"

namespace quorvel {
namespace {

class ClickThenTypeDesktopTest : public MainWindowEditsDesktopTest {
protected:
    ClickThenTypeDesktopTest() { EXPECT_TRUE(makeAtspiAccessibilitySwitch(bus.address())->setEnabled(true)); }

    // The app's showing element of that role and name, the topmost of them, once there is one.
    std::optional<test::AccessibleElement> element(std::string_view role, std::string_view name) const
    {
        std::optional<test::AccessibleElement> found;
        test::waitUntil(
            [&] {
                for (auto& candidate : test::showingElements({ app->pid() }))
                    if (candidate.role == role && candidate.name == name && !candidate.frame.isEmpty()
                        && (!found || candidate.frame.y() < found->frame.y()))
                        found = candidate;
                return found.has_value();
            },
            30s);
        return found;
    }

    void clickThenType(int x, int y, const std::string& text) const
    {
        click(x, y);
        desktop.xdotool({ "type", "--delay", "20", text });
    }

    std::vector<std::string> notes() const
    {
        SQLiteConnection db(storeCopy());
        return db.query("SELECT text FROM context_notes ORDER BY id", {},
            [](const SQLiteConnection::Row& row) { return row.string(0); });
    }

    test::ScopedEnvironment session { { { "DBUS_SESSION_BUS_ADDRESS", bus.address() } } };
};

// The note composer's box is its editor: a click in its leading padding, and one in the strip
// beside its send button, leave the keyboard with the draft, and what is typed after each is the
// note that Ctrl+Return adds.
TEST_F(ClickThenTypeDesktopTest, AClickAnywhereInTheNoteComposerWritesTheDraft)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(showContext(2));
    const auto editor = element("text", "Add a note");
    ASSERT_TRUE(editor) << "no note composer";
    const auto send = element("push button", "Add a note");
    ASSERT_TRUE(send) << "no send button";

    // The padding on the editor's leading side, before anything has the keyboard there.
    clickThenType(editor->frame.left() - 5, editor->frame.center().y(), "Typed in the padding");
    keep("composer-padding");
    // The strip left of the send button, under the text, while the draft has the keyboard.
    clickThenType(editor->frame.left() + 20, send->frame.center().y(), ", then beside the button");
    keep("composer-strip");
    desktop.xdotool({ "key", "ctrl+Return" });
    EXPECT_TRUE(test::waitUntil([&] { return notes() == std::vector<std::string> { "Typed in the padding, then beside the button" }; }, 30s))
        << (notes().empty() ? "no note" : notes().front());
}

// A click on the hour of a work-schedule time field and typing sets the hour, a click on its
// minutes and typing sets the minutes, in the 12-hour display of an English region too; a click
// in the field's box left of the digits reaches the hour as well. Done stores the typed times.
TEST_F(ClickThenTypeDesktopTest, TypingAfterAClickOnAPartOfAWorkScheduleTimeReplacesThatPart)
{
    const std::string main = startApp({ { "LANG", "en_US.UTF-8" }, { "LC_ALL", "en_US.UTF-8" } });
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto flow = settingsPage(desktop, main, 222, "Flow");
    ASSERT_TRUE(flow) << "Settings… did not open on Flow";
    const auto& [settings, page] = *flow;
    ASSERT_TRUE(untilSheet(settings, [&] { click(page.x() + 811, page.y() + 111); })) << "Edit Schedule… showed no sheet";
    // Monday's hours, the first of the workdays.
    const auto start = element("spin button", "Start");
    const auto end = element("spin button", "End");
    ASSERT_TRUE(start && end) << "no time fields";
    keep("schedule-before");

    const int y = start->frame.center().y();
    clickThenType(start->frame.left() + 4, y, "10"); // the hour of 9:00 AM
    clickThenType(start->frame.left() + 22, y, "15"); // its minutes
    // The box's padding, left of the end's digits, then its hour of 6:00 PM.
    clickThenType(end->frame.left() - 5, end->frame.center().y(), "5");
    keep("schedule-typed");
    desktop.xdotool({ "key", "Return" }); // Done
    const auto monday = [&] {
        const auto data = appSettings().data("workSchedule");
        return data ? std::optional(WorkSchedule::fromJsonData(*data)[2]) : std::nullopt;
    };
    EXPECT_TRUE(test::waitUntil([&] { return monday() && monday()->start == 10 * 60 + 15 && monday()->end == 17 * 60; }, 30s))
        << "Monday stored " << (monday() ? std::to_string(monday()->start) + " to " + std::to_string(monday()->end) : "nothing");
}

// The model picker's search row is its field: a click on its magnifying glass leaves the
// keyboard in the search, and what is typed next shows in it.
TEST_F(ClickThenTypeDesktopTest, AClickOnTheModelSearchRowsSymbolKeepsTheSearchTyped)
{
    const std::string main = startApp();
    ASSERT_FALSE(main.empty()) << "no main window";
    const QRect picker = openQuickJudgmentModelPicker(main);
    ASSERT_FALSE(picker.isNull()) << "the model button opened no picker";
    keep("model-search-open");
    // The magnifying glass at the leading end of the search row, on top of the picker.
    const int rowMiddle = picker.top() + static_cast<int>(ModelSearchList::searchRowHeight(ModelSearchList::Style::popover)) / 2;
    click(picker.left() + 17, rowMiddle);
    const auto searchRow = [&] { return qtImage(screen()).copy(picker.left(), picker.top(), picker.width(), rowMiddle * 2 - 2 * picker.top()); };
    const QImage before = searchRow();
    desktop.xdotool({ "type", "--delay", "20", "zz" });
    EXPECT_TRUE(test::waitUntil([&] { return searchRow() != before; }, 10s)) << "the typing did not reach the search";
    keep("model-search-typed");
}

} // namespace
} // namespace quorvel

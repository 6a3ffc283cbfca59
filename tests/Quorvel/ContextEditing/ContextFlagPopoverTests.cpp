#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextFlagLine.hpp"
#include "Quorvel/ContextEditing/ContextFlagPopover.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Button = ContextFlagPopover::Button;

class ContextFlagPopoverTest : public test::EditingFixture {
protected:
    ContextFlagPopoverTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (5, 1, 'S', 1000, 2000)");
    }

    ContextFlagPopover forContext(std::string draft, bool isEditing)
    {
        return ContextFlagPopover(std::move(draft), isEditing,
            ContextFlagPopover::forContext(MainContextEditActions(services()), 1, day, [this] { ++closed; },
                [this](UsageEvent::Control control) { clicks.push_back(control); }),
            AppLanguage::Resolved::english);
    }

    std::vector<std::string> reasons(const std::string& table)
    {
        return db->query("SELECT reason FROM " + table, {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
    }

    const DateInterval day { Date(0), Date(1'800'000'000) };
    int closed = 0;
    std::vector<UsageEvent::Control> clicks;
};

TEST_F(ContextFlagPopoverTest, ANewFlagOffersCancelAndFlagAndAnExistingOneRemoveCancelAndSave)
{
    struct Case {
        bool isEditing;
        std::vector<std::string> titles;
    };
    for (const auto& test : { Case { false, { "Cancel", "Flag" } }, Case { true, { "Remove Flag", "Cancel", "Save" } } }) {
        const auto popover = forContext("", test.isEditing);
        std::vector<std::string> titles;
        for (const auto button : popover.buttons())
            titles.push_back(popover.title(button));
        EXPECT_EQ(titles, test.titles);
    }
}

TEST_F(ContextFlagPopoverTest, CommittingClosesThenFlagsWithTheDraftAsTypedAndRemovingUnflags)
{
    auto popover = forContext("", false);
    popover.setDraft("  wrong app\n");
    popover.press(Button::commit);
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_EQ(reasons("context_flags"), (std::vector<std::string> { "wrong app" })); // cleaned by the store

    auto editing = forContext("wrong app", true);
    editing.setDraft("");
    editing.press(Button::commit); // an empty draft is committed like any other
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return reasons("context_flags") == std::vector<std::string> { "" }; }));
    EXPECT_EQ(events.size(), 1u); // only the new flag was recorded

    editing.press(Button::cancel);
    EXPECT_EQ(closed, 3);
    editing.press(Button::remove);
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::inspectorUnflag }));
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return reasons("context_flags").empty(); }));
}

TEST_F(ContextFlagPopoverTest, ASessionIsFlaggedWithTheStartItWasShownWith)
{
    const auto actions = ContextFlagPopover::forSession(MainContextEditActions(services()), 5, 1, Date(1000),
        [this] { return now; }, [this] { ++closed; }, [](UsageEvent::Control) {});
    actions.commit("too long");
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_EQ(reasons("session_flags"), (std::vector<std::string> { "too long" }));
    actions.remove();
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return reasons("session_flags").empty(); }));
}

TEST(ContextFlagLineTest, AnEmptyReasonShowsFlaggedInTheInspectorsInk)
{
    const ContextFlagLine empty { .reason = "" };
    EXPECT_EQ(empty.text(AppLanguage::Resolved::english), "Flagged");
    EXPECT_EQ(empty.textColor(), ColorToken::inspectorInk);
    const ContextFlagLine given { .reason = "wrong app" };
    EXPECT_EQ(given.text(AppLanguage::Resolved::english), "wrong app");
    EXPECT_EQ(given.textColor(), ColorToken::label);
}

} // namespace
} // namespace quorvel

#include "QuorvelHelper/Nudge/NudgeCard.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"

#include <gtest/gtest.h>

#include "tests/QuorvelHelper/Nudge/NudgeTime.hpp"

namespace quorvel {
namespace {

using test::now;
constexpr auto english = AppLanguage::Resolved::english;

ContextRecord openContext(std::int64_t id, double secondsAgo = 600)
{
    ContextRecord record;
    record.id = id;
    record.name = "Context " + std::to_string(id);
    record.lastActivityAt = now.adding(-secondsAgo);
    return record;
}

std::vector<ContextRecord> openContexts(int count)
{
    std::vector<ContextRecord> contexts;
    for (int id = 1; id <= count; ++id)
        contexts.push_back(openContext(id));
    return contexts;
}

NudgeCard::Inputs inputs()
{
    NudgeCard::Inputs inputs;
    inputs.now = now;
    inputs.language = english;
    inputs.appExists = [](const std::string& bundleID) { return bundleID != "org.example.Gone"; };
    return inputs;
}

TEST(NudgeCard, CountsAgainstTheBudgetAndScrollsFromSevenRows)
{
    const struct {
        int count;
        bool pill;
        NudgeCard::ListMode mode;
        double listHeight;
    } cases[] = {
        { 3, false, NudgeCard::ListMode::plain, 3 * 66 + 2 * 2 },
        { 4, true, NudgeCard::ListMode::plain, 4 * 66 + 3 * 2 },
        { 6, true, NudgeCard::ListMode::plain, 406 },
        { 7, true, NudgeCard::ListMode::scrolling, 406 },
        { 12, true, NudgeCard::ListMode::scrolling, 406 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        NudgeWindowModel model;
        model.setContexts(openContexts(c.count));
        const NudgeCard card(model, inputs());
        EXPECT_EQ(card.header().count, std::to_string(c.count));
        EXPECT_EQ(card.header().overBudget.has_value(), c.pill);
        EXPECT_EQ(card.listMode(), c.mode);
        EXPECT_EQ(card.listFrame().height, c.listHeight);
        EXPECT_EQ(card.size().width, 344);
        EXPECT_EQ(card.size().height, card.listFrame().maxY() + 8);
        EXPECT_EQ(card.rowsHeight(), c.count * 66 + (c.count - 1) * 2);
    }
}

TEST(NudgeCard, FillsTheOfferedSizeWithAScrollingList)
{
    NudgeWindowModel model;
    model.setContexts(openContexts(2));
    model.setFillsWindow(true);
    auto offered = inputs();
    offered.offered = Size { 500, 400 };
    const NudgeCard card(model, offered);
    EXPECT_EQ(card.listMode(), NudgeCard::ListMode::filling);
    EXPECT_EQ(card.size(), (Size { 500, 400 }));
    EXPECT_EQ(card.listFrame(), (Rect { 8, 46, 484, 400 - 46 - 8 }));
    EXPECT_EQ(card.rows()[1].frame, (Rect { 0, 68, 484, 66 }));
}

TEST(NudgeCard, TitleFollowsTheReturnReason)
{
    const std::pair<std::optional<NudgeWindowPolicy::ReturnReason>, const char*> cases[] = {
        { std::nullopt, "nudgeWindowTitle" },
        { NudgeWindowPolicy::ReturnReason::desk, "nudgeWindowTitleDesk" },
        { NudgeWindowPolicy::ReturnReason::contextClose, "nudgeWindowTitleContextClose" },
    };
    for (const auto& [reason, key] : cases) {
        NudgeWindowModel model;
        model.setReturnReason(reason);
        EXPECT_EQ(NudgeCard(model, inputs()).header().title, localizedString(key, english));
    }
}

TEST(NudgeCard, RowTextsMarksAndTimes)
{
    NudgeWindowModel model;
    auto current = openContext(1, 3 * 3600);
    current.latest = "Reviewing the patch";
    auto recent = openContext(2, 59);
    recent.about = "Quarterly report";
    recent.isPinned = true;
    auto older = openContext(3, 61);
    older.isNameSetByUser = true;
    auto agent = openContext(4, 7200);
    agent.isDetected = false;
    model.setContexts({ current, recent, older, agent });
    model.setCurrent(current);
    model.setEnvironments({ { 1, { "org.example.Editor", std::nullopt, std::nullopt } },
        { 2, { "org.example.Gone", std::nullopt, std::nullopt } } });

    const NudgeCard card(model, inputs());
    const auto& rows = card.rows();
    ASSERT_EQ(rows.size(), 4u);
    const std::string nowText = localizedString("nudgeWindowTimeNow", english);
    EXPECT_EQ(rows[0].time, nowText); // the current context reads "now" whatever its activity
    EXPECT_EQ(rows[1].time, nowText);
    EXPECT_EQ(rows[2].time, NudgeWindowPolicy::timeAgoText(now.adding(-61), now, false, english));
    EXPECT_NE(rows[2].time, nowText);
    EXPECT_EQ(rows[0].subtitle, "→ Reviewing the patch");
    EXPECT_EQ(rows[1].subtitle, "→ Quarterly report");
    EXPECT_EQ(rows[2].subtitle, std::nullopt);
    EXPECT_TRUE(rows[0].showsDetectedMark);
    EXPECT_FALSE(rows[2].showsDetectedMark); // named by the user
    EXPECT_FALSE(rows[3].showsDetectedMark); // started by an agent
    EXPECT_TRUE(rows[1].showsPinnedMark);
    EXPECT_FALSE(rows[0].showsPinnedMark);
    EXPECT_EQ(rows[0].returnBundleID, "org.example.Editor");
    EXPECT_EQ(rows[1].returnBundleID, std::nullopt); // not installed
    EXPECT_EQ(rows[2].returnBundleID, std::nullopt); // nowhere to return to
}

TEST(NudgeCard, SelectionDecidesRowFillsAndThePinAction)
{
    NudgeWindowModel model;
    auto pinned = openContext(1);
    pinned.isPinned = true;
    model.setContexts({ pinned, openContext(2), openContext(3) });
    struct Case {
        std::set<std::int64_t> selection;
        PinAction action;
        const char* symbol;
    };
    for (const auto& [selection, action, symbol] : std::vector<Case> {
             { {}, PinAction::unavailable, "pin" },
             { { 1, 2 }, PinAction::pin, "pin" },
             { { 1 }, PinAction::unpin, "pin.slash" },
         }) {
        model.setSelection(selection);
        const NudgeCard card(model, inputs());
        EXPECT_EQ(card.header().pinAction, action);
        EXPECT_EQ(card.header().pinSymbol, symbol);
        EXPECT_EQ(card.header().buttonsEnabled, !selection.empty());
        const bool unpins = action == PinAction::unpin;
        EXPECT_EQ(card.header().pinTitle, contextPinActionTitle(unpins, english));
        EXPECT_EQ(card.header().pinHelp, contextPinHelpText(unpins, english));
    }

    model.setSelection({ 1 });
    model.setHoveredID(1);
    NudgeCard card(model, inputs());
    EXPECT_EQ(card.rows()[0].fill, ColorToken::accent);
    EXPECT_EQ(card.rows()[0].fillOpacity, 0.28);
    model.setHoveredID(2);
    card = NudgeCard(model, inputs());
    EXPECT_EQ(card.rows()[0].fillOpacity, 0.22);
    EXPECT_EQ(card.rows()[1].fill, ColorToken::label);
    EXPECT_EQ(card.rows()[1].fillOpacity, 0.07);
    EXPECT_EQ(card.rows()[2].fillOpacity, 0);
}

TEST(NudgeCard, UnproductiveSectionAndSnoozeChoice)
{
    NudgeWindowModel model;
    model.setContexts(openContexts(2));
    EXPECT_FALSE(NudgeCard(model, inputs()).section());

    auto current = openContext(9);
    current.productivity = ContextProductivity::unproductive;
    model.setCurrent(current);
    auto stored = inputs();
    for (const auto& [minutes, shown] : std::vector<std::pair<std::int64_t, int>> { { 7, 10 }, { 15, 15 }, { 60, 60 }, { 0, 10 } }) {
        stored.storedSnoozeMinutes = minutes;
        const NudgeCard card(model, stored);
        ASSERT_TRUE(card.section());
        EXPECT_EQ(card.section()->id, 9);
        EXPECT_EQ(card.section()->snoozeSelection, shown);
        EXPECT_EQ(card.section()->snoozeOptions.size(), 5u);
        EXPECT_EQ(card.size().height, card.listFrame().maxY() + 6 + NudgeCard::sectionHeight + 8);
    }

    // The controls share one row under the name: the button on the left, the picker and the
    // snooze button on the right.
    stored.measure = [](std::string_view text, TextStyle) { return 10.0 * static_cast<double>(text.size()); };
    const NudgeCard card(model, stored);
    using Control = NudgeCard::SectionControl;
    const Rect section = card.sectionFrame();
    const Rect snooze = card.sectionControlFrame(Control::snooze);
    const Rect picker = card.sectionControlFrame(Control::snoozePicker);
    const Rect productive = card.sectionControlFrame(Control::markProductive);
    EXPECT_EQ(productive.x, 8);
    EXPECT_EQ(productive.width, 10.0 * card.section()->markProductiveTitle.size() + 24);
    EXPECT_EQ(snooze.maxX(), section.maxX() - 8);
    EXPECT_EQ(picker.maxX() + 6, snooze.x);
    EXPECT_EQ(productive.y, snooze.y);
    EXPECT_LE(snooze.maxY(), section.maxY());

    current.productivity = ContextProductivity::productive;
    model.setCurrent(current);
    EXPECT_FALSE(NudgeCard(model, inputs()).section());
    EXPECT_TRUE(NudgeCard(model, inputs()).sectionControlFrame(Control::snooze).isNull());
}

TEST(NudgeCard, RowClicksSelectToggleOrShowTheDetail)
{
    using Click = CurrentClick::Click;
    NudgeWindowModel model;
    model.setContexts(openContexts(3));
    std::vector<std::int64_t> details;
    const auto showDetail = [&](std::int64_t id) { details.push_back(id); };

    NudgeCard::clickRow(model, 1, showDetail); // no click under way: selects only the row
    EXPECT_EQ(model.selection(), std::set<std::int64_t> { 1 });
    {
        const CurrentClick scope({ Click::Button::left, Click::Phase::up, 1, true });
        NudgeCard::clickRow(model, 2, showDetail);
        NudgeCard::clickRow(model, 1, showDetail);
    }
    EXPECT_EQ(model.selection(), std::set<std::int64_t> { 2 });
    {
        const CurrentClick scope({ Click::Button::left, Click::Phase::up, 1, false });
        NudgeCard::clickRow(model, 3, showDetail);
    }
    EXPECT_EQ(model.selection(), std::set<std::int64_t> { 3 });
    {
        const CurrentClick scope({ Click::Button::left, Click::Phase::up, 2, false });
        NudgeCard::clickRow(model, 3, showDetail);
    }
    EXPECT_EQ(details, std::vector<std::int64_t> { 3 });
    EXPECT_EQ(model.selection(), std::set<std::int64_t> { 3 });

    model.setClosing(true);
    NudgeCard::clickRow(model, 1, showDetail);
    EXPECT_EQ(model.selection(), std::set<std::int64_t> { 3 });
}

} // namespace
} // namespace quorvel

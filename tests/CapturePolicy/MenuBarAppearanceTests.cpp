#include "CapturePolicy/MenuBarAppearance.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Phase = FlowState::Phase;
using Trailing = MenuBarAppearance::Trailing;
using Dot = MenuBarAppearance::Dot;
using Options = MenuBarAppearance::Options;
using Inputs = MenuBarAppearance::Inputs;
using Resolved = AppLanguage::Resolved;

const MenuBarAppearance::TodayFigures figures { "1:30", "75%", "1 h 30 min" }; // 5400 of 7200 seconds
const Options allOff { false, false, false, false, false, false, false };

// Four productive contexts over a budget of three, flow on, recording running, the current
// context unproductive.
Inputs busyMorning()
{
    return { .productiveCount = 4, .budget = 3, .currentIsUnproductive = true, .phase = Phase::on, .today = figures };
}

MenuBarAppearance appearance(const Inputs& inputs, Resolved language = Resolved::english)
{
    return MenuBarAppearance::make(inputs, language);
}

TEST(MenuBarAppearance, DefaultOptionsInFlow)
{
    const MenuBarAppearance shown = appearance(busyMorning());
    EXPECT_TRUE(shown.showsMark);
    EXPECT_EQ(shown.trailing, (Trailing { Trailing::Kind::count, 4, true }));
    EXPECT_EQ(shown.dot, Dot::count);
    EXPECT_FALSE(shown.isDimmed);
    EXPECT_EQ(shown.texts, (std::vector<std::string> { "1:30", "75%" }));
    EXPECT_EQ(shown.text(), " \u00B7 1:30 \u00B7 75%");
    EXPECT_EQ(shown.accessibilityLabel,
        "Open productive contexts: 4, Over budget, Current context is unproductive, Productive today: 1 h 30 min, "
        "Productive share: 75%");
    EXPECT_EQ(appearance(busyMorning(), Resolved::korean).accessibilityLabel,
        "열린 생산적 맥락: 4개, 한도 초과, 현재 맥락이 비생산적, 오늘 생산적 시간: 1 h 30 min, 생산적 비율: 75%");
}

TEST(MenuBarAppearance, AtTheBudgetIsNotOver)
{
    Inputs inputs = busyMorning();
    inputs.productiveCount = 3;
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_EQ(shown.trailing, (Trailing { Trailing::Kind::count, 3, false }));
    EXPECT_EQ(shown.accessibilityLabel.find("Over budget"), std::string::npos);
}

TEST(MenuBarAppearance, WithoutTheCountTheDotGoesOnTheMark)
{
    Inputs inputs = busyMorning();
    inputs.options.showsCount = false;
    inputs.options.showsMark = false;
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_TRUE(shown.showsMark); // never an empty item
    EXPECT_EQ(shown.trailing.kind, Trailing::Kind::none);
    EXPECT_EQ(shown.dot, Dot::mark);
    EXPECT_EQ(shown.text(), "1:30 \u00B7 75%");
    EXPECT_EQ(shown.accessibilityLabel,
        "Current context is unproductive, Productive today: 1 h 30 min, Productive share: 75%");
}

TEST(MenuBarAppearance, AllOptionsOff)
{
    const MenuBarAppearance shown
        = appearance({ .productiveCount = 4, .phase = Phase::on, .today = figures, .options = allOff });
    EXPECT_EQ(shown, (MenuBarAppearance { true, { Trailing::Kind::none }, Dot::none, false, {}, "" }));
    EXPECT_EQ(shown.text(), "");
}

TEST(MenuBarAppearance, OnlyTheCount)
{
    Options options = allOff;
    options.showsCount = true;
    const MenuBarAppearance shown
        = appearance({ .productiveCount = 4, .budget = 3, .phase = Phase::on, .options = options });
    EXPECT_FALSE(shown.showsMark);
    EXPECT_EQ(shown.trailing, (Trailing { Trailing::Kind::count, 4, false }));
    EXPECT_EQ(shown.accessibilityLabel, "Open productive contexts: 4");
}

TEST(MenuBarAppearance, BreakDimsEverything)
{
    Inputs inputs = busyMorning();
    inputs.phase = Phase::onBreak;
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_TRUE(shown.isDimmed);
    EXPECT_EQ(shown.trailing, (Trailing { Trailing::Kind::count, 4, false }));
    EXPECT_EQ(shown.dot, Dot::none);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_EQ(shown.accessibilityLabel, "Open productive contexts: 4, On a break");
}

TEST(MenuBarAppearance, FlowOffWithoutDimming)
{
    Inputs inputs = busyMorning();
    inputs.phase = Phase::off;
    inputs.options.dimsOutsideFlow = false;
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_FALSE(shown.isDimmed);
    EXPECT_EQ(shown.trailing, (Trailing { Trailing::Kind::count, 4, true }));
    EXPECT_EQ(shown.dot, Dot::count);
    EXPECT_TRUE(shown.texts.empty()); // figures only while flow is on
    EXPECT_EQ(shown.accessibilityLabel, "Open productive contexts: 4, Over budget, Current context is unproductive");

    inputs.options.dimsOutsideFlow = true;
    EXPECT_EQ(appearance(inputs).accessibilityLabel, "Open productive contexts: 4, Flow off");
}

TEST(MenuBarAppearance, FiguresNeedTotals)
{
    Inputs inputs = busyMorning();
    inputs.today.reset();
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_EQ(shown.accessibilityLabel, "Open productive contexts: 4, Over budget, Current context is unproductive");
    inputs = busyMorning();
    inputs.options.showsProductiveTime = false;
    EXPECT_EQ(appearance(inputs).texts, std::vector<std::string> { "75%" });
    EXPECT_EQ(appearance(inputs).text(), " \u00B7 75%");
}

TEST(MenuBarAppearance, PauseWinsOverEverything)
{
    Inputs inputs = busyMorning();
    inputs.stop = RecordingStop::paused(Date(1e9));
    inputs.hasModelProblem = true;
    const MenuBarAppearance shown = appearance(inputs);
    EXPECT_EQ(shown, (MenuBarAppearance { true, { Trailing::Kind::pause }, Dot::none, true, {}, "Recording paused" }));
    EXPECT_EQ(shown.text(), "");
    inputs.options = allOff;
    EXPECT_TRUE(appearance(inputs).showsMark);
}

TEST(MenuBarAppearance, ModelProblemWhileRecording)
{
    Inputs inputs = busyMorning();
    inputs.hasModelProblem = true;
    EXPECT_EQ(appearance(inputs),
        (MenuBarAppearance { true, { Trailing::Kind::warning }, Dot::none, false, {}, "A model needs attention" }));
    EXPECT_EQ(appearance(inputs).text(), "");

    // While recording waits for flow the problem is not shown: the normal state follows.
    inputs.phase = Phase::off;
    inputs.stop = RecordingStop::flowOff(std::nullopt);
    const MenuBarAppearance waiting = appearance(inputs);
    EXPECT_EQ(waiting.trailing, (Trailing { Trailing::Kind::count, 4, false }));
    EXPECT_TRUE(waiting.isDimmed);
    EXPECT_EQ(waiting.accessibilityLabel, "Open productive contexts: 4, Flow off");
}

TEST(MenuBarAppearance, AFullDiskComesAfterAPauseAndBeforeAModelProblem)
{
    Inputs inputs = busyMorning();
    inputs.recordingProblem = RecordingProblem::diskFull;
    inputs.hasModelProblem = true;
    EXPECT_EQ(appearance(inputs),
        (MenuBarAppearance { true, { Trailing::Kind::warning }, Dot::none, false, {}, "Recording stopped: the disk is full" }));
    inputs.recordingProblem = RecordingProblem::storeUnavailable;
    EXPECT_EQ(appearance(inputs).accessibilityLabel, "Recording stopped: the store cannot be opened");
    inputs.stop = RecordingStop::paused(Date(1e9));
    EXPECT_EQ(appearance(inputs).trailing, Trailing { Trailing::Kind::pause });
    // While recording waits for flow it would not record anyway.
    inputs.stop = RecordingStop::flowOff(std::nullopt);
    EXPECT_EQ(appearance(inputs).trailing.kind, Trailing::Kind::count);
}

} // namespace
} // namespace quorvel

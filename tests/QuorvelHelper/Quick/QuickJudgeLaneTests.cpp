#include <gmock/gmock.h>

#include "tests/QuorvelHelper/Quick/QuickJudgeFixture.hpp"

namespace quorvel::test {
namespace {

using ::testing::ElementsAre;
using Key = QuickJudge::LaneKey;
using Part = RuleScreenPart;

RuleFilter filter(RuleFilterValue value, RuleComparison comparison, std::string text = "")
{
    return { value, comparison, std::move(text) };
}

RuleTrigger otherTrigger(RuleTriggerKind kind)
{
    RuleTrigger trigger;
    trigger.kind = kind;
    return trigger;
}

TEST_F(QuickJudgeTest, EachScreenChangeTriggerOfARuleThatIsOnIsALaneKeyedByItsPosition)
{
    auto off = screenRule("off", { screenTrigger({ Part::app }) });
    off.isOn = false;
    makeJudge({ screenRule("two", { screenTrigger({ Part::app }), screenTrigger({ Part::windowTitle }) }),
        screenRule("third", { otherTrigger(RuleTriggerKind::schedule), otherTrigger(RuleTriggerKind::manual),
                                screenTrigger({ Part::app }) }),
        off });

    EXPECT_THAT(state().order, ElementsAre(Key { "two", 0 }, Key { "two", 1 }, Key { "third", 2 }));
}

TEST_F(QuickJudgeTest, ReconfiguringKeepsUnchangedLanesWithTheirHeldFramesAndReplacesAChangedOne)
{
    const auto kept = screenRule("kept", { screenTrigger({ Part::app }) }, RuleHold::nextFrame);
    const auto changed = screenRule("changed", { screenTrigger({ Part::app }) }, RuleHold::nextFrame);
    makeJudge({ kept, changed });
    submit(frame(0, "org.example.editor"));
    ASSERT_EQ(state().holding, (std::map<Key, bool> { { { "changed", 0 }, true }, { { "kept", 0 }, true } }));

    auto edited = changed;
    edited.triggers[0].filters = { filter(RuleFilterValue::app, RuleComparison::notContains, "terminal") };
    configure({ kept, edited });
    EXPECT_EQ(state().holding, (std::map<Key, bool> { { { "changed", 0 }, false }, { { "kept", 0 }, true } }));

    advance(60); // the kept lane's hold timer still runs; the replaced lane's was cancelled
    EXPECT_THAT(askedRules(), ElementsAre("kept"));
}

TEST_F(QuickJudgeTest, OnlyAGapLongerThanTheAutoCloseTimeStartsTheLanesAfresh)
{
    makeJudge({ screenRule("apps", { screenTrigger({ Part::app }) }) });
    submit(frame(0, "org.example.editor")); // the first frame: nothing to compare with
    submit(frame(600, "org.example.browser")); // exactly the auto-close time: the lane goes on
    submit(frame(1201, "org.example.mail")); // longer: stale, no previous screen

    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].images.size(), 1u);
    EXPECT_EQ(questions[1].images.size(), 2u);
    EXPECT_EQ(questions[2].images.size(), 1u);
}

TEST_F(QuickJudgeTest, AFrameFailingOnlyAnExclusionFilterLeavesTheLaneAndAPositiveFailureResetsIt)
{
    struct Case {
        RuleFilter filter;
        bool stillHolding;
    };
    const Case cases[] = {
        { filter(RuleFilterValue::windowTitle, RuleComparison::notContains, "Private"), true },
        { filter(RuleFilterValue::windowTitle, RuleComparison::contains, "Draft"), false },
    };
    for (const auto& testCase : cases) {
        questions.clear();
        makeJudge({ screenRule("rule", { screenTrigger({ Part::app }, { testCase.filter }) }, RuleHold::nextFrame) });
        submit(frame(0, "org.example.editor", "Draft"));
        submit(frame(10, "org.example.browser", "Private notes"));
        EXPECT_EQ(state().holding.at(Key { "rule", 0 }), testCase.stillHolding) << testCase.stillHolding;
        advance(60);
        EXPECT_EQ(questions.size(), testCase.stillHolding ? 1u : 0u) << testCase.stillHolding;
    }
}

TEST_F(QuickJudgeTest, AHeldFrameIsReleasedAfterTwiceTheIntervalAtLeastAMinuteUnlessRecordingStopped)
{
    struct Case {
        int interval;
        bool recording;
        double wait;
        std::size_t judged;
    };
    for (const Case testCase : { Case { 10, true, 60, 1 }, Case { 60, true, 120, 1 }, Case { 10, false, 60, 0 } }) {
        captureInterval = testCase.interval;
        recordingOn = testCase.recording;
        questions.clear();
        makeJudge({ screenRule("held", { screenTrigger({ Part::app }) }, RuleHold::nextFrame) });
        submit(frame(0, "org.example.editor"));
        advance(testCase.wait - 1);
        EXPECT_TRUE(questions.empty()) << testCase.interval;
        advance(1);
        EXPECT_EQ(questions.size(), testCase.judged) << testCase.interval;
        EXPECT_FALSE(state().holding.at(Key { "held", 0 }));
    }
}

TEST_F(QuickJudgeTest, AMinuteHoldJudgesTheLatestPickOnceTheScreenWasQuietForAMinute)
{
    makeJudge({ screenRule("settled", { screenTrigger({ Part::windowTitle }) }, RuleHold::minute) });
    for (int step = 0; step < 4; ++step) {
        submit(frame(step * 30, "org.example.editor", "Draft " + std::to_string(step)));
        advance(30);
    }
    EXPECT_TRUE(questions.empty());
    advance(30);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0].prompt, ::testing::HasSubstr("Draft 3"));
}

TEST_F(QuickJudgeTest, TextFiltersOfSeveralLanesReadTheScreenOnceAndRulesWithoutThemNever)
{
    recognizer->text = "quarterly report draft";
    makeJudge({ screenRule("plain", { screenTrigger({ Part::app }) }) });
    submit(frame(0, "org.example.editor"));
    EXPECT_EQ(recognizer->calls, 0);

    const auto text = filter(RuleFilterValue::screenText, RuleComparison::contains, "report");
    makeJudge({ screenRule("first", { screenTrigger({ Part::app }, { text }) }),
        screenRule("second", { screenTrigger({ Part::app }, { text, filter(RuleFilterValue::screenText,
                                                                     RuleComparison::notContains, "invoice") }) }) });
    submit(frame(10, "org.example.browser"));
    EXPECT_EQ(recognizer->calls, 1);
    EXPECT_THAT(askedRules(), ElementsAre("plain", "first", "second"));
}

// A frame whose picture the test watches: it is gone once nothing holds it.
QuickJudge::Request watched(QuickJudge::Request request, std::weak_ptr<const PixelImage>& picture)
{
    auto image = std::make_shared<const PixelImage>(*request.image.picture());
    picture = image;
    request.image = QuickScreenshot(std::move(image));
    return request;
}

TEST_F(QuickJudgeTest, NoLaneKeepsAFramesPictureOnceTheLanesTookItAndItsJudgmentsStillShowBothScreens)
{
    // The built-in screen rule's lane: app, site and content watched, each change held for the
    // next frame. The screen reads alike whatever it shows, in fewer words than a comparison needs.
    recognizer->text = "quarterly report";
    makeJudge({ screenRule("screens", { screenTrigger({ Part::app, Part::site, Part::content }) }, RuleHold::nextFrame) });
    const int shades[] = { 80, 80, 200, 200 };
    for (int index = 0; index < 4; ++index) {
        std::weak_ptr<const PixelImage> picture;
        submit(watched(frame(index * 10.0, "org.example.editor", "Draft", shades[index]), picture));
        EXPECT_TRUE(picture.expired()) << index;
    }
    // Held and judged with the frame after it; then the changed content, shown beside the screen
    // before the change.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].images.size(), 1u);
    EXPECT_EQ(questions[1].images.size(), 2u);
}

TEST_F(QuickJudgeTest, TheTextOfAScreenWhosePictureWentIsReadFromItsGrayCopy)
{
    // Enough words for a comparison: a changed picture that says what the judged screen said
    // needs no judgment, the judged screen's text read only now, from what was kept of it.
    recognizer->text = "alpha bravo charlie delta echo foxtrot golf hotel india juliet";
    makeJudge({ screenRule("screens", { screenTrigger({ Part::app, Part::content }) }) });
    submit(frame(0, "org.example.editor", "Draft", 80));
    EXPECT_EQ(recognizer->calls, 0);
    std::weak_ptr<const PixelImage> picture;
    submit(watched(frame(10, "org.example.editor", "Draft", 200), picture));
    EXPECT_TRUE(picture.expired());
    EXPECT_EQ(recognizer->calls, 2); // this screen and the judged one
    EXPECT_EQ(questions.size(), 1u);
}

} // namespace
} // namespace quorvel::test

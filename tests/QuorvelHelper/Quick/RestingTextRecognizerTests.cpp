#include "QuorvelHelper/Quick/RestingTextRecognizer.hpp"

#include "Foundation/VirtualClock.hpp"
#include "tests/QuorvelHelper/Quick/QuickJudgeFixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using Part = RuleScreenPart;

TEST(RestingTextRecognizerTest, TheModelsGoOnceAfterTheRestSinceTheLastRead)
{
    const auto models = std::make_shared<CountingRecognizer>();
    const auto clock = std::make_shared<VirtualClock>(Date(1741946400));
    RestingTextRecognizer recognizer(models, clock, 120);
    const GrayPicture screen { 4, 4, std::vector<std::uint8_t>(16, 200) };

    recognizer.rest(); // nothing was read: nothing to let go
    EXPECT_EQ(models->releases, 0);
    struct Step {
        double seconds; // boot time passed before the step
        bool reads;
        int releases; // after the rest that follows
    };
    const Step steps[] = { { 0, true, 0 }, { 119, false, 0 }, { 1, false, 1 }, { 300, false, 1 }, { 10, true, 1 },
        { 100, true, 1 }, { 119, false, 1 }, { 1, false, 2 } };
    for (const Step& step : steps) {
        clock->advance(step.seconds);
        if (step.reads)
            recognizer.recognize(screen);
        recognizer.rest();
        EXPECT_EQ(models->releases, step.releases) << "after " << clock->bootTime() << " s";
    }
    EXPECT_EQ(models->calls, 3);
}

TEST_F(QuickJudgeTest, TheTextModelsGoWhenTheJudgeReadNoScreenForTheirRest)
{
    // A changed picture in the same app is compared by its text; then the screen stays.
    recognizer->text = "alpha bravo charlie delta echo foxtrot golf hotel india juliet";
    makeJudge({ screenRule("screens", { screenTrigger({ Part::app, Part::content }) }) });
    submit(frame(0, "org.example.editor", "Draft", 80));
    submit(frame(10, "org.example.editor", "Draft", 200));
    ASSERT_EQ(recognizer->calls, 2);

    advance(QuickJudge::modelRestSeconds - 20);
    submit(frame(QuickJudge::modelRestSeconds - 10, "org.example.editor", "Draft", 200));
    EXPECT_EQ(recognizer->releases, 0);
    advance(20);
    submit(frame(QuickJudge::modelRestSeconds + 10, "org.example.editor", "Draft", 200));
    EXPECT_EQ(recognizer->releases, 1);
    advance(QuickJudge::modelRestSeconds);
    submit(frame(2 * QuickJudge::modelRestSeconds + 10, "org.example.editor", "Draft", 200));
    EXPECT_EQ(recognizer->releases, 1);
    EXPECT_EQ(recognizer->calls, 2);
}

} // namespace
} // namespace quorvel::test

#include "ContextCore/Quick/QuickJudgmentQueue.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A recorded frame as the tests offer it: a name to follow it by and its screen text.
struct Shot {
    std::string name;
    std::string text;

    friend bool operator==(const Shot&, const Shot&) = default;
};

using Queue = QuickJudgmentQueue<Shot>;

const std::string textA = "alpha bravo charlie delta echo foxtrot golf hotel india juliet";
const std::string textA2 = textA + " kilo"; // shares 10 of 11 words with textA
const std::string textB = "lima mike november oscar papa quebec romeo sierra tango uniform";
const std::string textC = "victor whiskey xray yankee zulu one two three four five";
const std::string nineWords = "alpha bravo charlie delta echo foxtrot golf hotel india";

QuickTrigger::Screen shown(std::string app, std::string title, std::uint8_t shade = 0, std::size_t pixels = 64)
{
    return { std::move(app), std::nullopt, std::move(title), Bytes(pixels, shade) };
}

struct Step {
    enum class Kind { offer, finish, fail, release, drop, reset };
    Kind kind;
    std::optional<std::string> handedOut; // the name of the frame the step returns
    Shot shot {};
    QuickTrigger::Screen screen {};
};

Step offer(std::string name, QuickTrigger::Screen screen, std::string text, std::optional<std::string> handedOut)
{
    return { Step::Kind::offer, std::move(handedOut), { std::move(name), std::move(text) }, std::move(screen) };
}
Step finish(std::optional<std::string> handedOut = std::nullopt)
{
    return { Step::Kind::finish, std::move(handedOut) };
}
Step fail(std::optional<std::string> handedOut = std::nullopt)
{
    return { Step::Kind::fail, std::move(handedOut) };
}
Step release(std::optional<std::string> handedOut)
{
    return { Step::Kind::release, std::move(handedOut) };
}
Step drop()
{
    return { Step::Kind::drop, std::nullopt };
}
Step reset()
{
    return { Step::Kind::reset, std::nullopt };
}

struct Case {
    std::string name;
    std::vector<RuleScreenPart> parts;
    bool holds;
    std::vector<Step> steps;
    std::optional<int> textReads; // how often the screen text was read, when it matters
    std::optional<std::string> lastTitle; // the title of the last accepted screen at the end
};

const std::vector<RuleScreenPart> watched(QuickTrigger::defaultParts.begin(), QuickTrigger::defaultParts.end());
const std::nullopt_t nothing = std::nullopt;

TEST(QuickJudgmentQueue, FrameByFrame)
{
    using enum RuleScreenPart;
    const std::vector<Case> cases {
        { "the first frame is judged at once, its text unread", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), finish() }, 0 },
        { "the first frame is held when frames are held", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), release("A"), release(nothing), finish() }, 0 },
        { "a held frame and the next of the same source are judged as one", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), offer("B", shown("x", "b", 50), textB, "A+B"), finish() },
            {}, "b" },
        { "a confirmed hold waits behind a running judgment", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), release("A"), offer("B", shown("y", "b"), textB, nothing),
                offer("C", shown("y", "c"), textC, nothing), finish("B+C"), finish() } },
        { "another source gives the hold up; later frames compare with the screen before it", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), release("A"), finish(),
                offer("B", shown("y", "b"), textB, nothing), offer("C", shown("x", "c"), textA, nothing),
                release(nothing), offer("D", shown("z", "d"), textC, nothing), release("D") },
            {}, "d" },
        { "a dropped hold restores the screen before it", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), release("A"), finish(),
                offer("B", shown("y", "b"), textB, nothing), drop(), release(nothing),
                offer("C", shown("x", "c"), textA, nothing) },
            0, "a" },
        { "without watched parts only the first frame counts", {}, false,
            { offer("A", shown("x", "a"), textA, "A"), finish(), offer("B", shown("y", "b", 200), textB, nothing),
                reset(), offer("C", shown("y", "b", 200), textB, "C") },
            0 },
        { "content alone: only a picture that changed enough, then the text", { content }, false,
            { offer("A", shown("x", "a"), textA, "A"), finish(), offer("B", shown("y", "b", 9), textB, nothing),
                offer("C", shown("x", "a", 10), textB, "C"), finish(),
                offer("D", shown("x", "a", 10, 32), textA, "D") },
            3 },
        { "similar text is skipped and its screen becomes the base", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), finish(), offer("B", shown("x", "a", 50), textA2, nothing),
                offer("C", shown("x", "a", 55), textB, nothing), fail() },
            2, "a" },
        { "a filtered frame is judged after a failed judgment and becomes the text baseline", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), offer("B", shown("x", "a", 50), textA2, nothing), fail("B"),
                finish(), offer("C", shown("x", "a", 100), textA2, nothing) } },
        { "a filtered frame is dropped after a successful judgment", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), offer("B", shown("x", "a", 50), textA2, nothing), finish(),
                fail() } },
        { "a changed frame clears the filtered one", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), offer("B", shown("x", "a", 50), textA2, nothing),
                offer("C", shown("y", "c"), textB, nothing), finish("C"), fail() } },
        { "nine words are never similar", watched, false,
            { offer("A", shown("x", "a"), nineWords, "A"), offer("B", shown("x", "a", 50), nineWords, nothing),
                finish("B"), finish() } },
        { "of two changed frames during a judgment only the second waits", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), offer("B", shown("y", "b"), textB, nothing),
                offer("C", shown("z", "c"), textC, nothing), finish("C"), finish() } },
        { "a failed judgment leaves no text baseline", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), fail(), offer("B", shown("x", "a", 50), textA, "B") }, 0 },
        { "a reset during a judgment makes the next frame pending", watched, false,
            { offer("A", shown("x", "a"), textA, "A"), reset(), offer("B", shown("x", "a"), textA, nothing),
                finish("B"), finish() },
            0 },
        { "a merged frame is its own text baseline, whatever the hold read", watched, true,
            { offer("A", shown("x", "a"), textA, nothing), release("A"), finish(),
                offer("B", shown("x", "a", 50), textB, nothing), offer("C", shown("x", "a", 60), textC, "B+C"),
                finish(), offer("D", shown("x", "a", 120), textC, nothing), release(nothing) },
            4 },
    };

    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Queue queue(item.parts, item.holds);
        int textReads = 0;
        const auto text = [&](const Shot& shot) {
            ++textReads;
            return shot.text;
        };
        const auto merge = [](const Shot& held, const Shot& next) {
            return Shot { held.name + "+" + next.name, next.text };
        };
        for (std::size_t index = 0; index < item.steps.size(); ++index) {
            const Step& step = item.steps[index];
            std::optional<Shot> handedOut;
            switch (step.kind) {
            case Step::Kind::offer:
                handedOut = queue.offer(step.shot, step.screen, text, merge);
                break;
            case Step::Kind::finish:
                handedOut = queue.finishJudging(true);
                break;
            case Step::Kind::fail:
                handedOut = queue.finishJudging(false);
                break;
            case Step::Kind::release:
                handedOut = queue.releaseHeld();
                break;
            case Step::Kind::drop:
                queue.dropHeld();
                break;
            case Step::Kind::reset:
                queue.reset();
                break;
            }
            EXPECT_EQ(handedOut ? std::optional(handedOut->name) : std::nullopt, step.handedOut) << "step " << index;
        }
        if (item.textReads) {
            EXPECT_EQ(textReads, *item.textReads);
        }
        if (item.lastTitle) {
            ASSERT_TRUE(queue.lastScreen());
            EXPECT_EQ(queue.lastScreen()->title, item.lastTitle);
        }
    }
}

TEST(QuickJudgmentQueue, KeepsOneOfEachWaitingFrame)
{
    Queue queue(watched, true);
    const auto text = [](const Shot& shot) { return shot.text; };
    const auto merge = [](const Shot&, const Shot& next) { return next; };

    EXPECT_FALSE(queue.offer({ "A", textA }, shown("x", "a"), text, merge));
    ASSERT_TRUE(queue.isHolding());
    EXPECT_EQ(queue.held()->previousScreen, std::nullopt);
    EXPECT_EQ(queue.lastScreen(), shown("x", "a"));
    EXPECT_EQ(queue.releaseHeld(), (Shot { "A", textA }));
    EXPECT_TRUE(queue.isJudging());
    EXPECT_FALSE(queue.isHolding());
    EXPECT_EQ(queue.judgedText(), Queue::JudgedText(Queue::UnreadText { { "A", textA } }));

    // Only the picture changed and the text differs: the new words become the held baseline.
    EXPECT_FALSE(queue.offer({ "B", textB }, shown("x", "a", 50), text, merge));
    ASSERT_TRUE(queue.held());
    EXPECT_EQ(queue.held()->baseline, Queue::JudgedText(QuickTrigger::words(textB)));
    EXPECT_EQ(queue.held()->previousScreen, shown("x", "a"));
    EXPECT_EQ(queue.judgedText(), Queue::JudgedText(QuickTrigger::words(textA))) << "read once, kept";

    EXPECT_EQ(queue.releaseHeld(), std::nullopt) << "waits behind the running judgment";
    EXPECT_EQ(queue.pending(), (Shot { "B", textB }));
    EXPECT_EQ(queue.judgedText(), Queue::JudgedText(QuickTrigger::words(textB)));
    EXPECT_EQ(queue.finishJudging(true), (Shot { "B", textB }));
    EXPECT_TRUE(queue.isJudging());
    EXPECT_EQ(queue.finishJudging(true), std::nullopt);
    EXPECT_FALSE(queue.isJudging());
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ModelCore/ModelGatewayError.hpp"
#include "QuorvelHelper/Analysis/AnalysisPasses.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "tests/QuorvelHelper/HelperTestEnvironment.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using Kind = RuleTriggerKind;

// Passes that write down what they were asked and do what the test scripts.
class ScriptedPasses : public AnalysisPasses {
public:
    std::vector<std::string> calls;
    std::set<std::string> failingSegments; // the log pass fails on batches starting with these
    bool daysToReflect = true;

    boost::asio::awaitable<void> logActivities(
        ContextRule rule, std::shared_ptr<AnalysisRun> run, CancellationToken) override
    {
        const auto& segments = run->batch->segments;
        calls.push_back(rule.id + " " + segments.front().path);
        if (failingSegments.contains(segments.front().path))
            throw std::runtime_error("the segment cannot be read");
        BatchPlan plan;
        plan.segments = segments;
        plan.start = segments.front().firstFrame;
        plan.end = segments.back().lastFrame;
        plan.activities = { { plan.start, plan.end, "Editor", "Writing", {}, std::nullopt, "" } };
        run->plan = std::move(plan);
        co_return;
    }
    boost::asio::awaitable<BatchPlan> linkActivities(ContextRule rule, BatchPlan plan, CancellationToken) override
    {
        calls.push_back(rule.id);
        plan.newContexts = { { "n1", ContextProductivity::productive, "Writing", "" } };
        for (auto& activity : plan.activities)
            activity.context = PlanContextRef::newContext("n1");
        co_return plan;
    }
    boost::asio::awaitable<std::vector<SessionPlan>> splitSessions(ContextRule rule, BatchPlan, CancellationToken) override
    {
        calls.push_back(rule.id);
        co_return std::vector<SessionPlan> {};
    }
    boost::asio::awaitable<void> resplit(ContextRule rule, std::vector<std::int64_t>, CancellationToken) override
    {
        calls.push_back(rule.id + " again");
        co_return;
    }
    boost::asio::awaitable<std::vector<std::int64_t>> consolidateContexts(ContextRule rule, CancellationToken) override
    {
        calls.push_back(rule.id);
        co_return std::vector<std::int64_t> {};
    }
    boost::asio::awaitable<void> writeMemory(ContextRule rule, CancellationToken) override
    {
        calls.push_back(rule.id);
        co_return;
    }
    boost::asio::awaitable<bool> memoryHasDaysToReflect() override { co_return daysToReflect; }
};

RuleTrigger trigger(Kind kind, std::string rule = "")
{
    RuleTrigger made;
    made.kind = kind;
    made.rule = std::move(rule);
    return made;
}

ContextRule rule(std::string id, std::string prompt, std::vector<RuleTrigger> triggers, RuleHold hold = RuleHold::none,
    RuleRest rest = RuleRest::none)
{
    ContextRule made;
    made.id = std::move(id);
    made.name = made.id;
    made.prompt = std::move(prompt);
    made.triggers = std::move(triggers);
    made.hold = hold;
    made.rest = rest;
    return made;
}

// The analysis actor on a virtual clock over a real store file, run by the test's own thread.
class ContextAnalyzerTest : public ::testing::Test, protected test::HelperTestEnvironment {
protected:
    static constexpr double interval = 10;

    std::shared_ptr<ContextAnalyzer> makeAnalyzer(std::vector<ContextRule> rules)
    {
        auto made = ContextAnalyzer::make({ .executor = context.get_executor(),
            .store = store,
            .clock = clock,
            .passes = passes,
            .runTimes = runTimes,
            .modelsReady = [this](std::vector<std::string> ids) -> boost::asio::awaitable<bool> {
                asked.push_back(ids);
                co_return std::ranges::none_of(ids, [&](const std::string& id) { return unready.contains(id); });
            },
            .pruneOldSegments = [this]() -> boost::asio::awaitable<void> {
                ++prunes;
                co_return;
            },
            .captureInterval = [] { return static_cast<int>(interval); },
            .calendar = [] { return AppCalendar("en_US", "UTC"); } });
        run(made->setRules(std::move(rules)));
        return made;
    }

    template <class T> T run(boost::asio::awaitable<T> coroutine)
    {
        return test::runUntilDone(context, std::move(coroutine));
    }

    // Runs the actor until it rests: it says it is not working, and nothing is left to run here.
    // Whatever waits on the store's worker pool meanwhile is the worker's or a timer's look, which
    // count as working.
    void settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            test::runReady(context);
            if (!run(analyzer->state()).working) {
                if (context.stopped())
                    context.restart();
                if (context.poll() == 0)
                    return;
                continue;
            }
            context.run_one_for(std::chrono::milliseconds(5));
        }
        FAIL() << "the analysis did not come to rest";
    }

    void advance(double seconds)
    {
        clock->advance(seconds);
        settle();
    }

    ContextAnalyzer::State state() { return run(analyzer->state()); }

    // A segment of `frames` frames, one per interval, from `first`.
    SegmentBatching::Segment addFrames(const std::string& path, Date first, int frames)
    {
        for (int index = 0; index < frames; ++index) {
            db->run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, ?, ?)",
                { static_cast<std::int64_t>(first.secondsSince1970()) + index * static_cast<std::int64_t>(interval), path,
                    std::int64_t { index } });
        }
        return { path, first, first.adding((frames - 1) * interval), frames };
    }

    void finish(const std::string& path, Date first, int frames)
    {
        addFrames(path, first, frames);
        run(analyzer->segmentFinished(path));
        settle();
    }

    std::int64_t count(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.int64(0); }).at(0);
    }

    static std::vector<std::string> paths(const std::vector<ContextAnalyzer::Batch>& batches)
    {
        std::vector<std::string> result;
        for (const auto& batch : batches) {
            std::string joined;
            for (const auto& segment : batch.segments)
                joined += (joined.empty() ? "" : "+") + segment.path;
            result.push_back(joined);
        }
        return result;
    }

    static ContextRule logRule(RuleRest rest = RuleRest::none)
    {
        return rule("logActivity", "{{log}}", { trigger(Kind::recorded) }, RuleHold::none, rest);
    }

    std::shared_ptr<ScriptedPasses> passes = std::make_shared<ScriptedPasses>();
    std::set<std::string> unready;
    std::vector<std::vector<std::string>> asked;
    int prunes = 0;
    std::shared_ptr<ContextAnalyzer> analyzer;
};

TEST_F(ContextAnalyzerTest, SegmentsMakeABatchAtAMinuteOrWhenNothingFollowsFor125Seconds)
{
    analyzer = makeAnalyzer({}); // no recording rule: batches stay queued

    finish("a", start.adding(-200), 5); // 50 s: waits
    EXPECT_THAT(state().waiting, ElementsAre(::testing::Field(&SegmentBatching::Segment::path, "a")));
    finish("b", start.adding(-40), 1); // 120 s after a's last frame: continues it, 60 s in all
    EXPECT_THAT(paths(state().queue), ElementsAre("a+b"));
    EXPECT_TRUE(state().waiting.empty());

    finish("c", start.adding(-10), 2); // waits for 125 s after its last frame
    addFrames("d", start.adding(30), 1); // recording went on; its segment is not finished yet
    advance(124);
    EXPECT_EQ(state().waiting.size(), 1u);
    advance(1);
    EXPECT_EQ(state().waiting.size(), 1u) << "frames followed: the next finished segment decides";

    finish("e", start.adding(400), 1); // too far after c: c is queued, e waits
    EXPECT_THAT(paths(state().queue), ElementsAre("a+b", "c"));
    advance(399.5); // e's last frame lies 275 s ahead
    EXPECT_THAT(paths(state().queue), ElementsAre("a+b", "c"));
    advance(0.5);
    EXPECT_THAT(paths(state().queue), ElementsAre("a+b", "c", "e"));
    EXPECT_TRUE(state().waiting.empty());

    // A segment already batched, or without frames, is ignored.
    run(analyzer->segmentFinished("nowhere"));
    db->run("INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES ('f', 1)");
    finish("f", start.adding(1000), 6);
    EXPECT_EQ(state().queue.size(), 3u);
    EXPECT_TRUE(state().waiting.empty());
}

TEST_F(ContextAnalyzerTest, ALaunchBacklogOfFiveIsWorkedOffInOneBurst)
{
    analyzer = makeAnalyzer({ logRule(RuleRest::hour) });
    for (int batch = 0; batch < 5; ++batch)
        addFrames("backlog" + std::to_string(batch), start.adding(-3600 + batch * 600), 6);
    addFrames("too old", start.adding(-90000), 6);

    run(analyzer->launch(start));
    settle();
    EXPECT_THAT(passes->calls,
        ElementsAre("logActivity backlog0", "logActivity backlog1", "logActivity backlog2", "logActivity backlog3",
            "logActivity backlog4"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM analysis_batches WHERE status = 'done'"), 5);
    EXPECT_EQ(runTimes->lastRun("logActivity"), start) << "only the first run counts";
    EXPECT_EQ(state().burstUntil, start.adding(-3600 + 4 * 600));
    EXPECT_EQ(prunes, 5);

    // A batch recorded after the backlog rests until an hour after the burst began.
    advance(600);
    finish("later", start.adding(500), 6);
    EXPECT_EQ(passes->calls.size(), 5u);
    EXPECT_EQ(state().queue.size(), 1u);
    advance(3000);
    EXPECT_EQ(passes->calls.size(), 5u);
    advance(1); // the wake comes a second after the rest
    EXPECT_EQ(passes->calls.size(), 6u);
    EXPECT_TRUE(state().queue.empty());
    EXPECT_EQ(state().burstUntil, start.adding(500));
}

TEST_F(ContextAnalyzerTest, ConsolidationAndMemoryFollowingAPlanWaitOnceForItsSave)
{
    analyzer = makeAnalyzer({ logRule(), rule("link", "{{attach}}", { trigger(Kind::ruleFinished, "logActivity") }),
        rule("split", "{{split}}", { trigger(Kind::ruleFinished, "link") }),
        rule("tidy", "{{merge}}", { trigger(Kind::ruleFinished, "link"), trigger(Kind::ruleFinished, "split") }),
        rule("diary", "{{write_memory}}", { trigger(Kind::ruleFinished, "link") }) });
    finish("s1", start.adding(-100), 6);

    EXPECT_THAT(passes->calls, ElementsAre("logActivity s1", "link", "split", "tidy", "diary"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM activities WHERE context_id IS NOT NULL"), 1);
    EXPECT_TRUE(state().fires.empty());

    // Without a day to reflect, the memory rule is not run when its fire comes.
    passes->daysToReflect = false;
    passes->calls.clear();
    finish("s2", start.adding(-20), 6);
    EXPECT_THAT(passes->calls, ElementsAre("logActivity s2", "link", "split", "tidy"));
}

TEST_F(ContextAnalyzerTest, AFireWithoutAModelIsSetAsideOnceWithoutItsWaiter)
{
    analyzer = makeAnalyzer({ rule("tidy", "{{merge}}", { trigger(Kind::manual), trigger(Kind::ruleStarted, "quick") }),
        rule("helper", "{{write_memory}}", { trigger(Kind::ruleFinished, "tidy") }) });
    unready = { "tidy" };

    run(analyzer->fire(Kind::manual, "tidy", 0, true));
    settle();
    run(analyzer->fire(Kind::manual, "tidy", 0, true));
    settle();
    run(analyzer->runStarted("quick")); // returns once its fire has run, whatever came of it
    const auto blocked = state().blocked;
    ASSERT_EQ(blocked.size(), 2u);
    EXPECT_EQ(blocked[0], (AnalysisFire { "tidy", Kind::manual, std::nullopt, std::nullopt }));
    EXPECT_EQ(blocked[1], (AnalysisFire { "tidy", Kind::ruleStarted, "quick", std::nullopt }));
    EXPECT_TRUE(passes->calls.empty());

    // A custom follower without a model is only passed over.
    unready = { "helper" };
    run(analyzer->setRules({ rule("tidy", "{{merge}}", { trigger(Kind::manual), trigger(Kind::ruleStarted, "quick") }),
        rule("helper", "{{write_memory}}", { trigger(Kind::ruleFinished, "tidy") }) }));
    settle();
    EXPECT_THAT(passes->calls, ElementsAre("tidy", "tidy"));
    EXPECT_TRUE(state().blocked.empty());
}

TEST_F(ContextAnalyzerTest, AFailedSaveRecordsAFailedBatchAndDropsTheFiresAfterIt)
{
    analyzer = makeAnalyzer({ logRule(), rule("tidy", "{{merge}}", { trigger(Kind::ruleFinished, "logActivity") }) });
    db->execute("CREATE TRIGGER no_done BEFORE INSERT ON analysis_batches WHEN NEW.status = 'done' "
                "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    test::LogRecorder log;
    finish("s1", start.adding(-100), 6);

    EXPECT_THAT(passes->calls, ElementsAre("logActivity s1"));
    EXPECT_EQ(log.messagesContaining("분석 결과 저장 실패: ").size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM analysis_batches WHERE status = 'failed' AND attempts = 1"), 1);
    EXPECT_TRUE(state().queue.empty());
    EXPECT_TRUE(state().fires.empty());
    EXPECT_EQ(prunes, 0);
}

TEST_F(ContextAnalyzerTest, APoisonBatchIsAnalysedThreeTimesAndThenLeft)
{
    analyzer = makeAnalyzer({ logRule() });
    passes->failingSegments = { "poison" };
    test::LogRecorder log;
    finish("poison", start.adding(-3000), 6);
    for (int good = 0; good < 4; ++good)
        finish("good" + std::to_string(good), start.adding(-2000 + good * 300), 6);

    EXPECT_EQ(std::ranges::count(passes->calls, "logActivity poison"), 3);
    EXPECT_EQ(count("SELECT attempts FROM analysis_batches WHERE status = 'failed'"), 3);
    EXPECT_EQ(log.messagesContaining("logActivity 실행 실패: the segment cannot be read").size(), 3u);
    EXPECT_EQ(log.messagesContaining("3번 실패해 더 시도하지 않음").size(), 1u);
    EXPECT_TRUE(state().queue.empty());
}

TEST_F(ContextAnalyzerTest, AHeldRuleFiresOnceAfterItsLastTriggerAndManualRunsAtOnce)
{
    analyzer = makeAnalyzer({ rule("tidy", "{{merge}}", { trigger(Kind::schedule), trigger(Kind::manual) }, RuleHold::minute) });
    run(analyzer->fire(Kind::schedule, "tidy", 0, false));
    advance(30);
    run(analyzer->fire(Kind::schedule, "tidy", 0, false)); // holds again from here
    run(analyzer->fire(Kind::schedule, "tidy", 1, false)); // the second trigger is no schedule
    EXPECT_EQ(state().holding.size(), 1u);
    advance(59);
    EXPECT_TRUE(passes->calls.empty());
    advance(1);
    EXPECT_THAT(passes->calls, ElementsAre("tidy"));
    EXPECT_TRUE(state().holding.empty());

    run(analyzer->fire(Kind::manual, "tidy", 0, true));
    settle();
    EXPECT_THAT(passes->calls, ElementsAre("tidy", "tidy"));
}

TEST_F(ContextAnalyzerTest, WaitingCallersReturnOnceTheirFiresHaveRun)
{
    analyzer = makeAnalyzer({ rule("one", "{{merge}}", { trigger(Kind::ruleStarted, "quick") }),
        rule("two", "{{write_memory}}", { trigger(Kind::ruleStarted, "quick"), trigger(Kind::dayChanged) },
            RuleHold::minute) });
    run(analyzer->runStarted("nobody")); // no rule depends on it: at once
    run(analyzer->fire(Kind::dayChanged, std::nullopt, 0, true));
    run(analyzer->runStarted("quick"));
    EXPECT_THAT(passes->calls, ElementsAre("one", "two"));
    advance(60);
    EXPECT_THAT(passes->calls, ElementsAre("one", "two", "two"));
}

} // namespace
} // namespace quorvel

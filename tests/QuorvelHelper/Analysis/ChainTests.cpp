#include "ContextCore/Rules/BuiltInRule.hpp"
#include "Foundation/VirtualClock.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

// The built-in recording chain through the analysis actor and the model passes: a recorded
// segment becomes a saved batch of linked activities in sessions.
class AnalysisChainTest : public test::PassesFixture {
protected:
    std::shared_ptr<ContextAnalyzer> makeAnalyzer()
    {
        auto made = ContextAnalyzer::make({ .executor = io.get_executor(),
            .store = rows.store,
            .clock = clock,
            .passes = std::make_shared<AnalysisModelPasses>(environment()),
            .runTimes = std::make_shared<RuleRunTimes>(),
            .modelsReady = [](std::vector<std::string>) -> boost::asio::awaitable<bool> { co_return true; },
            .pruneOldSegments = {},
            .captureInterval = [this] { return captureInterval; },
            .calendar = [] { return AppCalendar("en_US", "UTC"); } });
        std::vector<ContextRule> rules;
        for (const auto rule : { BuiltInRule::logActivity, BuiltInRule::link, BuiltInRule::split })
            rules.push_back(ContextRule::builtIn(rule, AppLanguage::Resolved::english, true));
        run(made->setRules(std::move(rules)));
        return made;
    }

    void settle(ContextAnalyzer& analyzer)
    {
        auto idle = [&analyzer]() -> boost::asio::awaitable<bool> { co_return !(co_await analyzer.state()).working; };
        for (int round = 0; round < 3000; ++round) {
            test::runReady(io);
            io.run_for(std::chrono::milliseconds(5));
            if (run(idle()))
                return;
        }
        FAIL() << "the analysis did not come to rest";
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(start + 3600));
};

TEST_F(AnalysisChainTest, ARecordedSegmentIsLoggedLinkedSplitAndSaved)
{
    rows.context({ .id = 1, .name = "Fix WEB-12 login", .lastActivityAt = start - 600, .issueKeys = "WEB-12" });
    const auto recorded = segment("one.mp4", start, { 20, 20, 20, 200, 200, 200 });
    replies.push_back(R"({"log":[)"
                      R"({"start":"09:00:00","end":"","app":"Code","text":"Fixing WEB-12","clues":[]},)"
                      R"({"start":"09:00:30","end":"","app":"Docs","text":"Release notes","clues":[]}]})");
    replies.push_back(R"({"attach":[{"activity_id":"a2","context_id":"n1","reason":"release"}],)"
                      R"("create":[{"new_key":"n1","productivity":"productive","name":"Release","about":""}]})");
    replies.push_back(R"({"split":[]})");

    const auto analyzer = makeAnalyzer();
    run(analyzer->segmentFinished(recorded.path));
    settle(*analyzer);

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].task, ModelTask::logActivity);
    EXPECT_EQ(requests[0].images.size(), 1u);
    EXPECT_EQ(requests[1].task, ModelTask::link);
    EXPECT_EQ(requests[2].task, ModelTask::split);
    EXPECT_EQ(rows.texts("SELECT status || ' ' || segment_path FROM analysis_batches b "
                         "JOIN analysis_batch_segments s ON s.batch_id = b.id"),
        std::vector<std::string> { "done " + recorded.path });
    EXPECT_EQ(rows.texts("SELECT a.text || ' > ' || c.name || ' / ' || s.name FROM activities a "
                         "JOIN contexts c ON c.id = a.context_id JOIN sessions s ON s.id = a.session_id "
                         "ORDER BY a.start_at"),
        (std::vector<std::string> { "Fixing WEB-12 > Fix WEB-12 login / Fix WEB-12 login",
            "Release notes > Release / Release" }));
}

} // namespace
} // namespace quorvel

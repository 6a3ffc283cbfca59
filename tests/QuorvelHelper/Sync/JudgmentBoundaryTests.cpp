// The judgment boundary step against a store file and the fake account server.

#include <gmock/gmock.h>

#include "AccountCore/AccountFailure.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class JudgmentBoundaryTest : public test::RegistrarTest {
protected:
    static constexpr std::int64_t boundary = 1'700'000'000;
    static constexpr const char* deleteTarget = "/v1/quick-judgments?before=1700000000000";

    void judgment(std::int64_t id, std::int64_t judgedAt)
    {
        db->run("INSERT INTO quick_judgments (id, judged_at) VALUES (?, ?)", { id, judgedAt });
    }
    // The last recorded activity ends at the boundary: the newest judgment up to then marks it.
    void recordUpToTheBoundary()
    {
        db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version)"
                " VALUES (1, 1, ?, ?, 'app', 'text', '', 1)",
            { boundary - 900, boundary });
        judgment(1, boundary - 1200);
        judgment(2, boundary);
        judgment(3, boundary + 300);
        judgment(4, boundary + 599);
        judgment(5, boundary + 600);
    }

    void sync()
    {
        const auto connection = connect();
        run(registrar->syncJudgmentBoundary(connection, *store));
    }

    std::vector<std::string> requestTargets() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server.requests())
            targets.push_back(request.method + " " + request.target);
        return targets;
    }
};

TEST_F(JudgmentBoundaryTest, NoBoundaryAndNoneRegisteredSendsNothing)
{
    sync();
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(store->registeredJudgmentBoundary(), std::nullopt);
}

TEST_F(JudgmentBoundaryTest, ARisenBoundaryDeletesOnTheServerAndAnEqualOneDoesNothing)
{
    recordUpToTheBoundary();
    ASSERT_EQ(store->currentJudgmentBoundary(), boundary);
    sync();
    EXPECT_THAT(requestTargets(), ElementsAre(std::string("DELETE ") + deleteTarget));
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer " + token);
    EXPECT_EQ(store->registeredJudgmentBoundary(), boundary);

    sync();
    EXPECT_EQ(server.requests().size(), 1u) << "registered and current are equal";
}

TEST_F(JudgmentBoundaryTest, AFallenBoundaryQueuesTheJudgmentsInBetweenWithoutARequest)
{
    recordUpToTheBoundary();
    store->setRegisteredJudgmentBoundary(boundary + 600);
    db->execute("DELETE FROM registration_queue");
    sync();
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_THAT(queue(), testing::UnorderedElementsAre("judgment 2", "judgment 3", "judgment 4"));
    EXPECT_EQ(store->registeredJudgmentBoundary(), boundary);
}

TEST_F(JudgmentBoundaryTest, AFailedDeletionKeepsTheRegisteredBoundaryAndIsSentAgain)
{
    recordUpToTheBoundary();
    store->setRegisteredJudgmentBoundary(boundary - 600);
    server.script("DELETE", "v1/quick-judgments", test::FakeAccountServer::Response::json(500, "{}"));
    EXPECT_THROW(sync(), AccountFailure);
    EXPECT_EQ(store->registeredJudgmentBoundary(), boundary - 600);

    sync();
    EXPECT_THAT(requestTargets(),
        ElementsAre(std::string("DELETE ") + deleteTarget, std::string("DELETE ") + deleteTarget));
    EXPECT_EQ(store->registeredJudgmentBoundary(), boundary);
}

} // namespace
} // namespace quorvel

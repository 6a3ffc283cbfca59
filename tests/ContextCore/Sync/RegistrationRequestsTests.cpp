#include "ContextCore/Sync/Registration+Path.hpp"
#include "ContextCore/Sync/Registration+Requests.hpp"
#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace Registration;
using ChangeKind = Registration::Kind;
using Field = SyncCipher::Field;
using testing::ElementsAre;
using testing::SizeIs;

Context contextRecord(std::string name)
{
    return {std::move(name), "productive", "open", "about", "latest", 1000, 2000, std::nullopt, false, std::nullopt,
        std::nullopt, std::nullopt};
}

Activity activityRecord(std::optional<std::int64_t> context, std::optional<std::int64_t> session, std::string text)
{
    return Activity(context, session, 1000, 2000, std::move(text), 60, {{AppSite::Kind::app, "com.example.app", 60, 1000}});
}

// A batch of changes in the given order, with the given rows.
class BatchBuilder {
public:
    BatchBuilder& change(ChangeKind kind, std::int64_t id)
    {
        batch_.seqs.push_back(static_cast<std::int64_t>(batch_.seqs.size()) + 1);
        batch_.changes.push_back({kind, id});
        return *this;
    }
    Rows& rows() { return batch_.rows; }
    const RegistrationBatch& batch() const { return batch_; }

private:
    RegistrationBatch batch_;
};

std::vector<std::string> pathsOf(const std::vector<Request>& requests)
{
    std::vector<std::string> paths;
    for (const auto& request : requests)
        paths.push_back((std::holds_alternative<Request::Delete>(request.value) ? "DELETE " : "PUT ") + request.path());
    return paths;
}

class RegistrationRequestsTest : public testing::Test {
protected:
    SyncCipher cipher {Bytes(32, 0x07)};
    BatchBuilder builder;
};

TEST_F(RegistrationRequestsTest, EmptyBatchGivesNoRequests) { EXPECT_TRUE(requests(RegistrationBatch {}).empty()); }

TEST_F(RegistrationRequestsTest, ChangedContextAloneIsSentWithoutChildren)
{
    builder.change(ChangeKind::context, 5).rows().contexts.emplace(5, contextRecord("Report"));
    const auto result = requests(builder.batch());
    ASSERT_THAT(result, SizeIs(1));
    EXPECT_EQ(result[0], (Request {Request::Context {5, contextRecord("Report")}}));
    EXPECT_EQ(result[0].path(), "contexts/5");
    const auto body = parseJson(*result[0].body(cipher));
    EXPECT_FALSE(body.contains("sessions"));
    EXPECT_FALSE(body.contains("activities"));
    EXPECT_EQ(cipher.open(body.at("name").get<std::string>()), "Report");
    EXPECT_TRUE(result[0].flattened().empty());
}

TEST_F(RegistrationRequestsTest, OneChangedChildOfAnUnchangedContextIsSentAlone)
{
    builder.change(ChangeKind::activity, 11);
    builder.rows().contexts.emplace(5, contextRecord("Report"));
    builder.rows().activities.emplace(11, activityRecord(5, std::nullopt, "Typing"));
    EXPECT_THAT(pathsOf(requests(builder.batch())), ElementsAre("PUT activities/11"));
}

TEST_F(RegistrationRequestsTest, SeveralChangedChildrenTravelInsideTheirContext)
{
    builder.change(ChangeKind::activity, 11).change(ChangeKind::activity, 12);
    builder.rows().activities.emplace(11, activityRecord(5, std::nullopt, "Typing"));
    builder.rows().activities.emplace(12, activityRecord(5, std::nullopt, "Reading"));
    EXPECT_THAT(pathsOf(requests(builder.batch())), ElementsAre("PUT activities/11", "PUT activities/12"))
        << "without the context's row";

    builder.rows().contexts.emplace(5, contextRecord("Report"));
    const auto result = requests(builder.batch());
    ASSERT_THAT(pathsOf(result), ElementsAre("PUT contexts/5"));
    const auto& record = std::get<Request::Context>(result[0].value).record;
    EXPECT_EQ(record.sessions, std::nullopt);
    ASSERT_TRUE(record.activities);
    EXPECT_THAT(*record.activities, SizeIs(2));
    EXPECT_EQ(record.activities->at(0).id, 11);
    EXPECT_EQ(record.activities->at(1).text, "Reading");
}

TEST_F(RegistrationRequestsTest, ActivitiesJoinTheirSessionsInsideTheContext)
{
    // Session 20 changed; activity 13 belongs to session 21 (not changed but loaded); activity 14
    // to session 30 of another context; activity 15 to no session.
    builder.change(ChangeKind::context, 5).change(ChangeKind::session, 20).change(ChangeKind::activity, 13).change(ChangeKind::activity, 14)
        .change(ChangeKind::activity, 15);
    auto& rows = builder.rows();
    rows.contexts.emplace(5, contextRecord("Report"));
    rows.sessions.emplace(20, Session {5, "Draft", 1000, 2000});
    rows.sessions.emplace(21, Session {5, "Review", 3000, 4000});
    rows.sessions.emplace(30, Session {6, "Elsewhere", 3000, 4000});
    rows.activities.emplace(13, activityRecord(5, 21, "Checked"));
    rows.activities.emplace(14, activityRecord(5, 30, "Moved"));
    rows.activities.emplace(15, activityRecord(5, std::nullopt, "Loose"));

    const auto result = requests(builder.batch());
    EXPECT_THAT(pathsOf(result), ElementsAre("PUT contexts/5", "PUT activities/14"));
    const auto& record = std::get<Request::Context>(result[0].value).record;
    ASSERT_TRUE(record.sessions);
    ASSERT_THAT(*record.sessions, SizeIs(2));
    EXPECT_EQ(record.sessions->at(0), (NestedSession {20, "Draft", 1000, 2000, {}}));
    EXPECT_EQ(record.sessions->at(1).id, 21);
    ASSERT_THAT(record.sessions->at(1).activities, SizeIs(1));
    EXPECT_EQ(record.sessions->at(1).activities[0].id, 13);
    ASSERT_TRUE(record.activities);
    EXPECT_EQ(record.activities->at(0).id, 15);

    // The body seals every nested text and keeps the empty list of session 20.
    const auto body = parseJson(*result[0].body(cipher));
    EXPECT_EQ(body.at("sessions")[0].at("activities"), Json::array());
    EXPECT_EQ(body.at("sessions")[1].at("name"), cipher.seal("Review", Field::sessionName));
    EXPECT_EQ(body.at("sessions")[1].at("activities")[0].at("text"), cipher.seal("Checked", Field::activityText));
    EXPECT_EQ(body.at("activities")[0].at("appSites")[0].at("key"), cipher.seal("com.example.app", Field::appSiteApp));
}

TEST_F(RegistrationRequestsTest, FlatteningUnfoldsANestedContext)
{
    auto record = contextRecord("Report");
    const NestedActivity first {31, 1000, 1100, "One", 100, {}};
    const NestedActivity second {32, 1200, 1300, "Two", 100, {}};
    const NestedActivity own {33, 1400, 1500, "Three", 100, {{AppSite::Kind::site, "example.com", 100, 1400}}};
    record.sessions = std::vector<NestedSession> {{21, "A", 1000, 1100, {first}}, {22, "B", 1200, 1300, {second}}};
    record.activities = std::vector<NestedActivity> {own};
    const Request nestedRequest {Request::Context {5, record}};

    const auto flat = nestedRequest.flattened();
    EXPECT_THAT(pathsOf(flat), ElementsAre("PUT contexts/5", "PUT sessions/21", "PUT activities/31", "PUT sessions/22",
                                   "PUT activities/32", "PUT activities/33"));
    EXPECT_EQ(flat[0], (Request {Request::Context {5, contextRecord("Report")}}));
    EXPECT_EQ(flat[1], (Request {Request::Session {21, Session {5, "A", 1000, 1100}}}));
    EXPECT_EQ(flat[2], (Request {Request::Activity {31, Activity(5, 21, 1000, 1100, "One", 100, {})}}));
    EXPECT_EQ(flat[5],
        (Request {Request::Activity {33, Activity(5, std::nullopt, 1400, 1500, "Three", 100, own.appSites)}}));
    EXPECT_TRUE((Request {Request::Delete {ChangeKind::context, 5}}).flattened().empty());
}

TEST_F(RegistrationRequestsTest, UpsertsComeFirstAndDeletesRunChildrenFirst)
{
    builder.change(ChangeKind::note, 40).change(ChangeKind::project, 1).change(ChangeKind::context, 9).change(ChangeKind::activity, 12)
        .change(ChangeKind::session, 20).change(ChangeKind::project, 2);
    builder.rows().projects.emplace(2, Project {"New", "red", "star", 0, true});
    EXPECT_THAT(pathsOf(requests(builder.batch())),
        ElementsAre("PUT projects/2", "DELETE notes/40", "DELETE activities/12", "DELETE sessions/20",
            "DELETE contexts/9", "DELETE projects/1"));
}

TEST_F(RegistrationRequestsTest, LooseActivitiesAndNotesFollowTheContexts)
{
    builder.change(ChangeKind::note, 40).change(ChangeKind::activity, 12).change(ChangeKind::context, 5).change(ChangeKind::project, 1);
    builder.rows().notes.emplace(40, Note {5, "Remember", 1'700'000'000'123, std::nullopt});
    builder.rows().activities.emplace(12, activityRecord(std::nullopt, std::nullopt, "secret"));
    builder.rows().contexts.emplace(5, contextRecord("Report"));
    builder.rows().projects.emplace(1, Project {"P", "red", "star", 0, true});
    const auto result = requests(builder.batch());
    EXPECT_THAT(pathsOf(result), ElementsAre("PUT projects/1", "PUT contexts/5", "PUT activities/12", "PUT notes/40"));
    EXPECT_EQ(parseJson(*result[2].body(cipher)),
        parseJson(R"({"appSites":[],"contextId":null,"end":2000,"recordedSeconds":60,"start":1000,"text":""})"));
    const auto note = parseJson(*result[3].body(cipher));
    EXPECT_EQ(note.at("agent"), nullptr);
    EXPECT_EQ(note.at("createdAt"), 1'700'000'000'123);
    EXPECT_EQ(note.at("text"), cipher.seal("Remember", Field::noteText));
    EXPECT_EQ(parseJson(*result[0].body(cipher)).at("name"), cipher.seal("P", Field::projectName));
}

TEST_F(RegistrationRequestsTest, GroupedKindsAreSlicedByTheItemLimit)
{
    for (std::int64_t id = 2500; id >= 1; --id) {
        builder.change(ChangeKind::judgment, id);
        builder.rows().judgments.emplace(id, Judgment {id * 1000, id % 2 ? std::optional<std::int64_t>(7) : std::nullopt});
    }
    const auto result = requests(builder.batch());
    ASSERT_THAT(result, SizeIs(3));
    const auto& first = std::get<Request::Judgments>(result[0].value).judgments;
    EXPECT_EQ(first.size(), 1000u);
    EXPECT_EQ(first.begin()->first, 1);
    EXPECT_EQ(first.rbegin()->first, 1000);
    EXPECT_EQ(std::get<Request::Judgments>(result[1].value).judgments.size(), 1000u);
    EXPECT_EQ(std::get<Request::Judgments>(result[2].value).judgments.size(), 500u);
    EXPECT_EQ(result[0].path(), "quick-judgments");

    const auto body = parseJson(*result[0].body(cipher));
    EXPECT_EQ(body.at("items")[0], parseJson(R"({"id":1,"at":1000,"contextId":7})"));
    EXPECT_EQ(body.at("items")[1], parseJson(R"({"id":2,"at":2000,"contextId":null})"));
    EXPECT_TRUE(body.at("items")[1].contains("contextId"));
}

TEST_F(RegistrationRequestsTest, EventBodiesAndPaths)
{
    builder.change(ChangeKind::recordedDay, 20260314).change(ChangeKind::statusChange, 3).change(ChangeKind::openCount, 1'700'000'000)
        .change(ChangeKind::openCount, 1'600'000'000).change(ChangeKind::recordedDay, 20260101);
    auto& rows = builder.rows();
    rows.openCounts.emplace(1'700'000'000, OpenCount {2, 1});
    rows.statusChanges.emplace(3, StatusChange {5, "closed", 1'700'000'000'000});
    rows.recordedDays.emplace(20260314, RecordedDay {{{1, 2}}, 2});
    const auto result = requests(builder.batch());
    EXPECT_THAT(pathsOf(result),
        ElementsAre("PUT open-context-counts", "PUT context-status-changes", "PUT recorded-days/2026-03-14",
            "DELETE open-context-counts/1600000000000", "DELETE recorded-days/2026-01-01"));
    EXPECT_EQ(*result[0].body(cipher), R"({"items":[{"at":1700000000000,"productive":2,"unproductive":1}]})");
    EXPECT_EQ(*result[1].body(cipher),
        R"({"items":[{"at":1700000000000,"contextId":5,"id":3,"status":"closed"}]})");
    EXPECT_EQ(*result[2].body(cipher), R"({"intervals":[{"end":2,"start":1}],"lastFrameAt":2})");
    EXPECT_EQ(result[3].body(cipher), std::nullopt);
}

TEST_F(RegistrationRequestsTest, DeletePathsOfEveryKind)
{
    const std::vector<std::pair<Request::Delete, std::string>> table = {
        {{ChangeKind::project, 1}, "projects/1"},
        {{ChangeKind::context, -2}, "contexts/-2"},
        {{ChangeKind::session, 3}, "sessions/3"},
        {{ChangeKind::activity, 4}, "activities/4"},
        {{ChangeKind::note, -12}, "notes/-12"},
        {{ChangeKind::judgment, 6}, "quick-judgments/6"},
        {{ChangeKind::openCount, 7}, "open-context-counts/7000"},
        {{ChangeKind::statusChange, 8}, "context-status-changes/8"},
        {{ChangeKind::recordedDay, 20260314}, "recorded-days/2026-03-14"},
    };
    for (const auto& [request, path] : table)
        EXPECT_EQ(Request {request}.path(), path);
}

TEST(RegistrationPathTest, SegmentsCannotChangeThePath)
{
    EXPECT_EQ(pathSegment(std::int64_t {-42}), "-42");
    EXPECT_EQ(pathSegment("e1.Ab-_9"), "e1.Ab-_9");
    EXPECT_EQ(pathSegment("../x?y#z"), "..%2Fx%3Fy%23z");
    EXPECT_EQ(pathSegment(".."), "%2E%2E");
    EXPECT_EQ(pathSegment("."), "%2E");
    EXPECT_EQ(pathSegment("a b%"), "a%20b%25");
}

TEST(RegistrationPlanTest, AccountHashAndSteps)
{
    const auto hash = accountHash("token", "key");
    EXPECT_EQ(hash, "f311f3055417537fd6c27317fd38c521a4975a4931c636eb2445729166dbd34d");

    const std::vector<Step> reRegister = {
        {Step::DropQueue {}}, {Step::DeleteSyncData {}}, {Step::SendHeartbeat {}}, {Step::QueueAll {hash}}};
    EXPECT_EQ(onSteps("token", "key", std::nullopt), reRegister);
    EXPECT_EQ(onSteps("token", "key", "other"), reRegister);
    EXPECT_EQ(onSteps("token", "key", hash), std::vector<Step> {{Step::ReceiveMobileChanges {}}});
    EXPECT_EQ(offSteps("token", "key", hash), (std::vector<Step> {{Step::DeleteSyncData {}}, {Step::DropQueue {}}}));
    EXPECT_EQ(offSteps("token", "key", std::nullopt), std::vector<Step> {{Step::DropQueue {}}});
    EXPECT_EQ(offSteps("token", "other key", hash), std::vector<Step> {{Step::DropQueue {}}});
}

TEST(RegistrationPlanTest, JudgmentBoundaryChange)
{
    using Change = JudgmentBoundaryChange;
    EXPECT_EQ(Change::between(std::nullopt, 0), Change {Change::None {}});
    EXPECT_EQ(Change::between(std::nullopt, 10), Change {Change::DeleteBefore {10}});
    EXPECT_EQ(Change::between(100, 150), Change {Change::DeleteBefore {150}});
    EXPECT_EQ(Change::between(100, 50), (Change {Change::Restore {50, 100}}));
    EXPECT_EQ(Change::between(100, 100), Change {Change::None {}});
}

TEST(RegistrationAppSitesTest, EntriesBecomeAppSitesInOrder)
{
    using AppSiteUsage::Entry;
    using AppSiteUsage::Item;
    const std::vector<Entry> entries = {{Item::host(3), 10.5, Date(1000.7)}, {Item::app(1), 2.49, Date(1001)},
        {Item::app(9), 5, Date(1002)}, {Item::host(8), 1, Date(1003)}};
    EXPECT_THAT(appSites(entries, {{1, "com.example.editor"}}, {{3, HostRecord {"example.com"}}}),
        ElementsAre(AppSite {AppSite::Kind::site, "example.com", 11, 1'000'000}, AppSite {AppSite::Kind::app,
                                                                                       "com.example.editor", 2, 1'001'000}));
    EXPECT_EQ(milliseconds(Date(1'700'000'000.999)), 1'700'000'000'000);
    EXPECT_EQ(milliseconds(Date(-1.5)), -1000);
}

} // namespace
} // namespace quorvel

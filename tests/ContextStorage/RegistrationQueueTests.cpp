// The registration queue of the store: batches, completion, the account bookkeeping and the
// icons, on a store file whose rows another connection writes the way the store does (times in
// whole seconds, note times in milliseconds).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Day/RecordedDays.hpp"
#include "Foundation/Json.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel::Registration {
void PrintTo(const Change& change, std::ostream* out) { *out << rawValue(change.kind) << " " << change.id; }
} // namespace quorvel::Registration

namespace quorvel {
namespace {

using namespace Registration;
using Row = SQLiteConnection::Row;
using Value = SQLiteConnection::Value;
using Line = std::pair<std::string, std::int64_t>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

Value optional(std::optional<std::int64_t> value) { return value ? Value(*value) : Value(nullptr); }

class RegistrationQueueTest : public test::StoreFixture {
protected:
    void project(std::int64_t id, const std::string& name, std::int64_t sortOrder = 0)
    {
        connection.run("INSERT INTO projects (id, name, color, icon, created_at, sort_order) VALUES (?, ?, 'blue',"
                       " 'folder', 0, ?)",
            {id, name, sortOrder});
    }

    void context(std::int64_t id, const std::string& name, std::int64_t lastActivity = 1000,
        const std::string& status = "open", std::optional<std::int64_t> projectID = std::nullopt)
    {
        connection.run("INSERT INTO contexts (id, productivity, name, about, status, latest, created_at,"
                       " last_activity_at, prompt_version, project_id, pinned) VALUES (?, 'productive', ?, 'about', ?,"
                       " 'latest', 500, ?, 1, ?, 1)",
            {id, name, status, lastActivity, optional(projectID)});
    }

    void merge(std::int64_t id, std::int64_t into)
    {
        connection.run("UPDATE contexts SET merged_into = ? WHERE id = ?", {into, id});
    }

    void session(std::int64_t id, std::int64_t contextID, std::int64_t start = 0, std::int64_t end = 0)
    {
        connection.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, 'session', ?, ?)",
            {id, contextID, start, end});
    }

    void activity(std::int64_t id, std::int64_t start, std::int64_t end, std::optional<std::int64_t> contextID,
        std::optional<std::int64_t> sessionID = std::nullopt)
    {
        connection.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id,"
                       " session_id, prompt_version) VALUES (?, 1, ?, ?, 'app', 'did things', '', ?, ?, 1)",
            {id, start, end, optional(contextID), optional(sessionID)});
    }

    // A returnable judgment; its app and host narrow the context's work environment.
    void judgment(std::int64_t id, std::int64_t judgedAt, std::optional<std::int64_t> contextID = std::nullopt,
        std::optional<std::int64_t> appID = std::nullopt, std::optional<std::int64_t> hostID = std::nullopt)
    {
        connection.run("INSERT INTO quick_judgments (id, judged_at, context_id, app_id, host_id, returnable)"
                       " VALUES (?, ?, ?, ?, ?, 1)",
            {id, judgedAt, optional(contextID), optional(appID), optional(hostID)});
    }

    void frame(std::int64_t id, std::int64_t capturedAt, std::optional<std::int64_t> appID = std::nullopt,
        const std::vector<std::int64_t>& hosts = {})
    {
        connection.run("INSERT INTO frames (id, captured_at, segment_path, frame_index, app_id) VALUES (?, ?, 's', 0, ?)",
            {id, capturedAt, optional(appID)});
        for (const auto host : hosts)
            connection.run("INSERT INTO frame_hosts (frame_id, host_id) VALUES (?, ?)", {id, host});
    }

    void clearQueue() { connection.execute("DELETE FROM registration_queue"); }

    std::vector<Line> queue()
    {
        return connection.query("SELECT kind, record_id FROM registration_queue ORDER BY seq", {},
            [](const Row& row) { return Line(row.string(0), row.int64(1)); });
    }

    std::int64_t count(const std::string& sql)
    {
        return connection.query(sql, {}, [](const Row& row) { return row.int64(0); }).front();
    }

    // Sends a batch: turns it into requests and completes it.
    std::vector<Request> send(const RegistrationBatch& batch)
    {
        auto built = requests(batch);
        store->completeRegistrations(batch.seqs, built);
        return built;
    }

    SQLiteConnection& connection = *db;
    AppCalendar calendar {"en_US", "Asia/Seoul"};
};

TEST_F(RegistrationQueueTest, EmptyQueue)
{
    EXPECT_FALSE(store->hasPendingRegistrations());
    EXPECT_EQ(store->recordRegistrationBatch(200), std::nullopt);
    EXPECT_EQ(store->eventRegistrationBatch(1000, calendar, std::nullopt), std::nullopt);
}

TEST_F(RegistrationQueueTest, ExistingRecordsComeBeforeDeletions)
{
    project(1, "One");
    project(2, "Two");
    project(3, "Three");
    connection.run("DELETE FROM projects WHERE id = 2");
    EXPECT_TRUE(store->hasPendingRegistrations());

    const auto upload = store->recordRegistrationBatch(200);
    ASSERT_TRUE(upload);
    EXPECT_THAT(upload->changes, ElementsAre(Change {Kind::project, 1}, Change {Kind::project, 3}));
    EXPECT_EQ(upload->rows.projects.at(1), (Project {"One", "blue", "folder", 0, true}));
    send(*upload);

    const auto deletion = store->recordRegistrationBatch(200);
    ASSERT_TRUE(deletion);
    EXPECT_THAT(deletion->changes, ElementsAre(Change {Kind::project, 2}));
    EXPECT_THAT(send(*deletion), ElementsAre(Request {Request::Delete {Kind::project, 2}}));
    EXPECT_EQ(store->recordRegistrationBatch(200), std::nullopt);
    EXPECT_FALSE(store->hasPendingRegistrations());
}

TEST_F(RegistrationQueueTest, AMergedContextIsDeletedWhileItsSurvivorIsUploaded)
{
    context(1, "Survivor");
    context(2, "Merged");
    merge(2, 1);
    const auto upload = store->recordRegistrationBatch(200);
    ASSERT_TRUE(upload);
    EXPECT_THAT(upload->changes, ElementsAre(Change {Kind::context, 1}));
    const auto& record = upload->rows.contexts.at(1);
    EXPECT_EQ(record.name, "Survivor");
    EXPECT_EQ(record.status, "open");
    EXPECT_EQ(record.createdAt, 500'000);
    EXPECT_EQ(record.lastActivityAt, 1'000'000);
    EXPECT_TRUE(record.pinned);
    EXPECT_EQ(record.icon, std::nullopt);
    send(*upload);

    const auto deletion = store->recordRegistrationBatch(200);
    ASSERT_TRUE(deletion);
    EXPECT_THAT(deletion->changes, ElementsAre(Change {Kind::context, 2}));
    EXPECT_TRUE(deletion->rows.contexts.empty());
}

TEST_F(RegistrationQueueTest, AnActivityBringsItsContextSessionRecordedTimeAndAppSites)
{
    // 10:00:00 to 10:05:00 as seconds; frames every 10 s from 09:59:00 to 10:06:00.
    const std::int64_t ten = 1'700'000'000;
    connection.execute("INSERT INTO apps (id, bundle_id) VALUES (1, 'com.example.editor'), (2, 'com.example.gone');"
                       "INSERT INTO hosts (id, name, site_id) VALUES (7, 'docs.example.com', 1);");
    std::int64_t id = 1;
    for (std::int64_t t = ten - 60; t <= ten + 360; t += 10, ++id)
        frame(id, t, t < ten + 200 ? 1 : 3, t >= ten + 200 && t < ten + 260 ? std::vector<std::int64_t> {7} : std::vector<std::int64_t> {});
    context(5, "Report");
    session(9, 5, ten, ten + 300);
    activity(11, ten, ten + 300, 5, 9);
    activity(12, ten, ten + 300, std::nullopt);
    clearQueue();
    store->enqueueRegistration(Kind::activity, 11);
    store->enqueueRegistration(Kind::activity, 12);

    const auto batch = store->recordRegistrationBatch(200);
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->rows.contexts.contains(5)) << "the context of an activity comes along";
    EXPECT_EQ(batch->rows.contexts.at(5).icon, (AppSiteKey {AppSite::Kind::app, "com.example.editor"}))
        << "the app of most of its frames";
    EXPECT_EQ(batch->rows.sessions.at(9), (Session {5, "session", ten * 1000, (ten + 300) * 1000}));

    const auto& linked = batch->rows.activities.at(11);
    EXPECT_EQ(linked.recordedSeconds, 300);
    EXPECT_EQ(linked.contextId, 5);
    EXPECT_EQ(linked.sessionId, 9);
    EXPECT_EQ(linked.text, "did things");
    // App 1 for 200 s, the host for 60 s, app 3 (unknown to the apps table) left out.
    EXPECT_THAT(linked.appSites,
        ElementsAre(AppSite {AppSite::Kind::app, "com.example.editor", 200, ten * 1000},
            AppSite {AppSite::Kind::site, "docs.example.com", 60, (ten + 200) * 1000}));

    const auto& loose = batch->rows.activities.at(12);
    EXPECT_EQ(loose.recordedSeconds, 300);
    EXPECT_THAT(loose.appSites, IsEmpty());
    EXPECT_EQ(loose.contextId, std::nullopt);
    EXPECT_EQ(batch->rows.appSiteKeys(),
        (std::set<AppSiteKey> {{AppSite::Kind::app, "com.example.editor"}, {AppSite::Kind::site, "docs.example.com"}}));
}

TEST_F(RegistrationQueueTest, NotesAndProjectsKeepTheirStoredValues)
{
    context(5, "Report");
    connection.execute("INSERT INTO context_notes (id, context_id, text, created_at, agent) VALUES"
                       " (1, 5, 'mine', 1700000000123, NULL), (2, 5, 'theirs', 1700000000456, 'Claude Code');");
    connection.execute("UPDATE projects SET marks_productive = 0");
    project(3, "Launch", 4);
    connection.run("UPDATE projects SET marks_productive = 0 WHERE id = 3");
    clearQueue();
    for (const auto& [kind, id] : {std::pair(Kind::note, 1), std::pair(Kind::note, 2), std::pair(Kind::project, 3)})
        store->enqueueRegistration(kind, id);
    const auto batch = store->recordRegistrationBatch(200);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->rows.notes.at(1), (Note {5, "mine", 1'700'000'000'123, std::nullopt}));
    EXPECT_EQ(batch->rows.notes.at(2), (Note {5, "theirs", 1'700'000'000'456, "Claude Code"}));
    EXPECT_EQ(batch->rows.projects.at(3), (Project {"Launch", "blue", "folder", 4, false}));
}

TEST_F(RegistrationQueueTest, ALineQueuedAgainDuringTheUploadStays)
{
    context(5, "Report");
    clearQueue();
    store->enqueueRegistration(Kind::context, 5);
    const auto batch = store->recordRegistrationBatch(200);
    ASSERT_TRUE(batch);
    connection.run("UPDATE contexts SET name = 'Renamed' WHERE id = 5");
    send(*batch);
    EXPECT_THAT(queue(), ElementsAre(Line("context", 5)));

    store->completeRegistrations({}, {});
    EXPECT_THAT(queue(), ElementsAre(Line("context", 5))) << "completing nothing deletes nothing";
}

TEST_F(RegistrationQueueTest, EventBatchesHoldUpToTheLimitOfEachKind)
{
    connection.transaction([&] {
        for (std::int64_t id = 1; id <= 1500; ++id)
            judgment(id, 1000 + id);
        for (std::int64_t t = 1; t <= 10; ++t)
            connection.run("INSERT INTO open_context_counts (recorded_at, productive, unproductive) VALUES (?, 1, 2)",
                {t * 100});
    });
    const auto batch = store->eventRegistrationBatch(1000, calendar, std::nullopt);
    ASSERT_TRUE(batch);
    EXPECT_THAT(batch->changes, SizeIs(1010));
    EXPECT_EQ(batch->changes.front(), (Change {Kind::judgment, 1}));
    EXPECT_EQ(batch->changes[999], (Change {Kind::judgment, 1000}));
    EXPECT_EQ(batch->changes[1000], (Change {Kind::openCount, 100}));
    EXPECT_THAT(batch->rows.judgments, SizeIs(1000));
    EXPECT_EQ(batch->rows.judgments.at(7), (Judgment {1007'000, std::nullopt}));
    EXPECT_EQ(batch->rows.openCounts.at(300), (OpenCount {1, 2}));
    EXPECT_TRUE(std::is_sorted(batch->seqs.begin(), batch->seqs.begin() + 1000));
}

TEST_F(RegistrationQueueTest, JudgmentsBeforeTheBoundaryAreDroppedAndTheirContextsResolved)
{
    // Context 1 merged into 2, 2 into 3: a judgment of 1 names 3.
    context(1, "A");
    context(2, "B");
    context(3, "C");
    merge(1, 2);
    merge(2, 3);
    // A cycle resolves to nothing; a deleted context keeps the id the judgment names.
    context(7, "X");
    context(8, "Y");
    merge(7, 8);
    merge(8, 7);
    activity(1, 0, 150, 3);
    judgment(10, 100, 1);
    judgment(11, 200, 3);
    judgment(12, 300, 7);
    judgment(13, 400, 99);
    judgment(14, 500, std::nullopt);
    judgment(9, 50, 3); // before the boundary (100)
    clearQueue();
    for (const auto id : {9, 10, 11, 12, 13, 14})
        store->enqueueRegistration(Kind::judgment, id);
    EXPECT_EQ(store->currentJudgmentBoundary(), 100);

    const auto batch = store->eventRegistrationBatch(1000, calendar, std::nullopt);
    ASSERT_TRUE(batch);
    EXPECT_THAT(batch->changes,
        ElementsAre(Change {Kind::judgment, 10}, Change {Kind::judgment, 11}, Change {Kind::judgment, 12},
            Change {Kind::judgment, 13}, Change {Kind::judgment, 14}))
        << "judgment 9 was pruned";
    EXPECT_EQ(batch->rows.judgments.at(10), (Judgment {100'000, 3})) << "merged twice: the last survivor";
    EXPECT_EQ(batch->rows.judgments.at(11), (Judgment {200'000, 3}));
    EXPECT_EQ(batch->rows.judgments.at(12), (Judgment {300'000, std::nullopt})) << "a cycle resolves to nothing";
    EXPECT_EQ(batch->rows.judgments.at(13), (Judgment {400'000, 99})) << "a deleted context stays as named";
    EXPECT_EQ(batch->rows.judgments.at(14), (Judgment {500'000, std::nullopt}));
    EXPECT_EQ(parseJson(*requests(*batch).front().body(SyncCipher(Bytes(32)))).at("items")[0],
        parseJson(R"({"id":10,"at":100000,"contextId":3})"));
}

TEST_F(RegistrationQueueTest, SinceLeavesEarlierEventsQueued)
{
    const Date todayStart = calendar.startOfDay(Date(1'700'000'000));
    const auto today = static_cast<std::int64_t>(todayStart.secondsSince1970());
    const auto yesterday = today - 86400;
    context(5, "Report");
    activity(1, yesterday, yesterday + 1, 5);
    judgment(1, yesterday + 5, 5);
    judgment(2, today + 5, 5);
    connection.run("INSERT INTO open_context_counts (recorded_at, productive, unproductive) VALUES (?, 1, 0), (?, 2, 0)",
        {yesterday + 60, today + 60});
    connection.execute("DELETE FROM context_status_changes");
    connection.run("INSERT INTO context_status_changes (id, context_id, status, changed_at) VALUES (1, 5, 'open', ?),"
                   " (2, 5, 'closed', ?)",
        {yesterday + 1, today + 1});
    frame(1, yesterday + 100);
    frame(2, yesterday + 150);
    frame(3, today + 100);
    frame(4, today + 150);
    clearQueue();
    for (const auto id : {1, 2})
        store->enqueueRegistration(Kind::judgment, id);
    for (const auto at : {yesterday + 60, today + 60})
        store->enqueueRegistration(Kind::openCount, at);
    for (const auto id : {1, 2})
        store->enqueueRegistration(Kind::statusChange, id);
    const auto todayKey = RecordedDays::dayKey(todayStart, calendar);
    const auto yesterdayKey = RecordedDays::dayKey(Date(static_cast<double>(yesterday)), calendar);
    store->enqueueRecordedDays({todayKey, yesterdayKey});

    const auto batch = store->eventRegistrationBatch(1000, calendar, todayStart);
    ASSERT_TRUE(batch);
    EXPECT_THAT(batch->changes,
        ElementsAre(Change {Kind::judgment, 2}, Change {Kind::openCount, today + 60}, Change {Kind::statusChange, 2},
            Change {Kind::recordedDay, todayKey}));
    EXPECT_EQ(batch->rows.statusChanges.at(2), (StatusChange {5, "closed", (today + 1) * 1000}));
    EXPECT_EQ(batch->rows.recordedDays.at(todayKey),
        (RecordedDay {{{(today + 100) * 1000, (today + 150) * 1000}}, (today + 150) * 1000}));
    send(*batch);
    EXPECT_THAT(queue(), ElementsAre(Line("judgment", 1), Line("open_count", yesterday + 60), Line("status_change", 1),
                             Line("recorded_day", yesterdayKey)));
}

TEST_F(RegistrationQueueTest, ARecordedDayWithoutFramesIsDeleted)
{
    store->enqueueRecordedDays({20260314, 20260231});
    const auto batch = store->eventRegistrationBatch(1000, calendar, std::nullopt);
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->rows.recordedDays.empty());
    EXPECT_THAT(send(*batch), ElementsAre(Request {Request::Delete {Kind::recordedDay, 20260314}},
                                  Request {Request::Delete {Kind::recordedDay, 20260231}}));
}

TEST_F(RegistrationQueueTest, QueueAllRebuildsTheQueueForANewAccount)
{
    project(1, "P");
    context(5, "Report");
    judgment(1, 100, 5);
    activity(1, 0, 100, 5);
    frame(1, 1'700'000'000);
    frame(2, 1'700'100'000);
    frame(3, 1'700'100'010);
    connection.execute("INSERT INTO app_site_icon_uploads (kind, key, uploaded) VALUES ('app', 'com.x', 1)");
    store->queueAllRegistrations("hash-1", calendar);

    const auto days = store->recordedDayKeys(calendar);
    EXPECT_THAT(days, ElementsAre(RecordedDays::dayKey(Date(1'700'100'000), calendar),
                          RecordedDays::dayKey(Date(1'700'000'000), calendar)));
    const auto lines = queue();
    EXPECT_THAT(lines,
        ElementsAre(Line("project", 1), Line("context", 5), Line("activity", 1), Line("status_change", 1),
            Line("judgment", 1), Line("recorded_day", days[0]), Line("recorded_day", days[1])))
        << "recorded days last, newest first";
    EXPECT_EQ(store->registeredTokenHash(), "hash-1");
    EXPECT_EQ(store->registeredJudgmentBoundary(), 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_site_icon_uploads"), 0);

    store->addIconUploads({{AppSite::Kind::app, "com.x"}});
    store->setRegisteredJudgmentBoundary(50);
    EXPECT_EQ(store->registeredJudgmentBoundary(), 50);
    store->resetRegistration();
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_EQ(store->registeredTokenHash(), std::nullopt);
    EXPECT_EQ(store->registeredJudgmentBoundary(), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_site_icon_uploads"), 1) << "the icon list survives a reset";
}

TEST_F(RegistrationQueueTest, EnqueueJudgmentsQueuesAHalfOpenRange)
{
    for (std::int64_t id = 1; id <= 5; ++id)
        judgment(id, id * 100);
    clearQueue();
    store->enqueueJudgments(200, 400);
    EXPECT_THAT(queue(), ElementsAre(Line("judgment", 3), Line("judgment", 2)));
}

TEST_F(RegistrationQueueTest, ChangedContextIconsAreQueuedUntilRegistered)
{
    // Each context's icon is the app (or site) of the frames after its newest judgment.
    const std::int64_t ten = 1'700'000'000;
    connection.execute("INSERT INTO apps (id, bundle_id) VALUES (1, 'com.example.editor'), (2, 'com.example.browser');"
                       "INSERT INTO hosts (id, name, site_id) VALUES (1, 'example.com', 1);");
    context(5, "Report");
    context(6, "Closed", 1000, "closed");
    judgment(1, ten, 5);
    frame(1, ten, 1);
    judgment(2, ten + 10, 6);
    frame(2, ten + 20, 1);
    send(*store->recordRegistrationBatch(200));
    clearQueue();
    EXPECT_EQ(count("SELECT COUNT(*) FROM registered_context_icons WHERE kind = 'app' AND key = 'com.example.editor'"), 2);
    store->enqueueChangedContextIcons();
    EXPECT_THAT(queue(), IsEmpty()) << "registered icons match";

    // Context 5 moves to a site in the browser, closed context 6 to the bare browser.
    judgment(3, ten + 30, 5, std::nullopt, 1);
    frame(3, ten + 40, 2, {1});
    judgment(4, ten + 50, 6);
    frame(4, ten + 60, 2);
    clearQueue();
    store->enqueueChangedContextIcons();
    EXPECT_THAT(queue(), ElementsAre(Line("context", 5))) << "closed contexts are not checked";
    const auto firstSeq = count("SELECT seq FROM registration_queue");
    store->enqueueChangedContextIcons();
    EXPECT_GT(count("SELECT seq FROM registration_queue"), firstSeq) << "queued again with a new seq";

    send(*store->recordRegistrationBatch(200));
    EXPECT_EQ(count("SELECT COUNT(*) FROM registered_context_icons WHERE context_id = 5 AND kind = 'site'"
                    " AND key = 'example.com'"),
        1);
    store->enqueueChangedContextIcons();
    EXPECT_THAT(queue(), IsEmpty());

    // An unknown registered kind counts as no icon.
    connection.execute("UPDATE registered_context_icons SET kind = 'dock' WHERE context_id = 5");
    store->enqueueChangedContextIcons();
    EXPECT_THAT(queue(), ElementsAre(Line("context", 5)));
}

TEST_F(RegistrationQueueTest, PendingIconsWaitForTheirHostIcon)
{
    connection.execute("INSERT INTO hosts (id, name, site_id, icon) VALUES (1, 'example.com', 1, NULL);");
    store->addIconUploads({{AppSite::Kind::site, "example.com"}, {AppSite::Kind::app, "com.example.editor"},
        {AppSite::Kind::app, "com.example.browser"}});
    connection.execute("INSERT INTO app_site_icon_uploads (kind, key) VALUES ('dock', 'x')");
    using Pending = ContextStore::PendingIcon;
    EXPECT_THAT(store->pendingIconUploads(),
        ElementsAre(Pending {AppSite::Kind::app, "com.example.browser", std::nullopt},
            Pending {AppSite::Kind::app, "com.example.editor", std::nullopt}));

    connection.run("UPDATE hosts SET icon = ? WHERE id = 1", {Bytes {1, 2, 3}});
    store->markIconUploaded(AppSite::Kind::app, "com.example.browser");
    EXPECT_THAT(store->pendingIconUploads(),
        ElementsAre(Pending {AppSite::Kind::app, "com.example.editor", std::nullopt},
            Pending {AppSite::Kind::site, "example.com", Bytes {1, 2, 3}}));

    store->addIconUploads({{AppSite::Kind::app, "com.example.browser"}});
    EXPECT_THAT(store->pendingIconUploads(), SizeIs(2)) << "a listed key keeps its uploaded flag";
}

// The queue and its bookkeeping are sync's own: sending a batch, a send whose completion fails
// and rolls back, and the account bookkeeping tell no reader that the store changed.
TEST_F(RegistrationQueueTest, CompletingOrFailingABatchPostsNoChange)
{
    context(1, "One");
    context(2, "Two");
    const auto batch = store->recordRegistrationBatch(200);
    ASSERT_TRUE(batch);
    const auto sent = requests(*batch);

    connection.execute("CREATE TRIGGER refuse_icons BEFORE INSERT ON registered_context_icons"
                       " BEGIN SELECT RAISE(ABORT, 'no icons today'); END");
    EXPECT_THROW(store->completeRegistrations(batch->seqs, sent), SQLiteConnection::Failure);
    const auto again = store->recordRegistrationBatch(200);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->seqs, batch->seqs) << "the failed completion deleted nothing";
    connection.execute("DROP TRIGGER refuse_icons");

    store->completeRegistrations(batch->seqs, sent);
    EXPECT_EQ(store->recordRegistrationBatch(200), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM registered_context_icons"), 2);

    store->enqueueRegistration(Kind::context, 1);
    store->enqueueRecordedDays({20231115});
    store->enqueueJudgments(0, 1'700'000'000);
    store->enqueueChangedContextIcons();
    store->queueAllRegistrations("hash", calendar);
    store->setRegisteredJudgmentBoundary(store->currentJudgmentBoundary() + 1);
    store->addIconUploads({{AppSite::Kind::app, "org.gnome.Terminal"}});
    store->markIconUploaded(AppSite::Kind::app, "org.gnome.Terminal");
    store->resetRegistration();
    EXPECT_FALSE(store->hasPendingRegistrations());
    EXPECT_EQ(changeNotices(), 0);
}

} // namespace
} // namespace quorvel

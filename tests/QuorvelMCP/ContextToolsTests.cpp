// The tools' handlers and their dispatch against a real store file.

#include "QuorvelMCP/ContextTools.hpp"

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Runtime.hpp"
#include "QuorvelMCP/ContextStoreOpener.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "QuorvelMCP/ToolError.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/ScopedTimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

using testing::ElementsAre;

// 2023-11-14 in UTC; the store's clock stands at 22:13:20.
constexpr double dayStart = 1'699'920'000;
constexpr double hour = 3600;

class ContextToolsTest : public test::StoreFixture {
protected:
    ContextToolsTest()
    {
        ContextTools::Environment environment;
        environment.opener = std::make_shared<ContextStoreOpener>([this] {
            if (!storeOpens)
                throw std::runtime_error("the disk is gone");
            return store;
        });
        environment.clientName = clientName;
        environment.now = [this] { return now; };
        environment.productiveBudget = [this] { return budget; };
        environment.flowState = [this] { return flow; };
        environment.setFlowMode = [this](bool on) {
            const bool changed = flow.isOn() != on;
            flow = FlowState { on ? FlowState::Phase::on : FlowState::Phase::off, true };
            return changed;
        };
        environment.isRecordingEnabled = [this] { return recording; };
        environment.postCommand = [this](ProcessRelay::Command command) { commands.push_back(command); };
        environment.mainExecutor = Runtime::shared().makeSerialExecutor();
        environment.clock = Runtime::shared().clock();
        tools = ContextTools::make(std::move(environment));
    }

    static Json arguments(const char* text) { return parseJson(text); }

    // The tool's result through the dispatch: its text, and whether it is an error.
    MCPServer::ToolResult call(const std::string& name, Json arguments = Json::object())
    {
        return test::blockOn(Runtime::shared().makeSerialExecutor(), tools->callTool(name, std::move(arguments)));
    }

    // The message of the ToolError that fn throws.
    template <class F> static std::string failure(F fn)
    {
        try {
            fn();
        } catch (const ToolError& error) {
            return error.message();
        }
        return "(no error)";
    }

    static std::vector<std::int64_t> ids(const ContextList& list)
    {
        std::vector<std::int64_t> result;
        for (const auto& item : list.contexts)
            result.push_back(item.id);
        return result;
    }

    test::ScopedTimeZone zone { "UTC" };
    std::shared_ptr<MCPClientName> clientName = std::make_shared<MCPClientName>();
    bool storeOpens = true;
    bool recording = true;
    int budget = 240;
    FlowState flow;
    std::vector<ProcessRelay::Command> commands;
    std::shared_ptr<ContextTools> tools;
};

TEST_F(ContextToolsTest, StartContextMakesAnOpenContextPinnedWhenProductive)
{
    const auto item = tools->startContext(arguments(R"({"name":"  Fix login (#12)\n","about":"The form"})"));
    EXPECT_EQ(item.name, "Fix login (#12)");
    EXPECT_EQ(item.about, "The form");
    EXPECT_EQ(item.doing, "The form");
    EXPECT_EQ(item.status, "open");
    EXPECT_EQ(item.productivity, "productive");
    EXPECT_TRUE(item.isPinned);
    EXPECT_EQ(item.createdAt, "2023-11-14T22:13:20Z");
    EXPECT_EQ(item.project, std::nullopt);

    const auto unproductive = tools->startContext(arguments(R"({"name":"News","productivity":"unproductive"})"));
    EXPECT_FALSE(unproductive.isPinned);
    const auto unpinned = tools->startContext(arguments(R"({"name":"Draft","pinned":false})"));
    EXPECT_FALSE(unpinned.isPinned);
}

TEST_F(ContextToolsTest, StartContextMarksOnlyAGivenProjectAsTheUsersAndLeavesAbsentOrNullToTheModels)
{
    const auto website = store->createProject("Website", "", "blue", "globe", false);
    const auto named = tools->startContext(arguments(R"({"name":"A","project":" Website "})"));
    EXPECT_EQ(named.project, "Website");
    EXPECT_EQ(store->projectAssignment(named.id), (ProjectRules::Assignment { website, true }));

    for (const char* input : { R"({"name":"B"})", R"({"name":"C","project":null})" }) {
        const auto item = tools->startContext(arguments(input));
        EXPECT_EQ(item.project, std::nullopt) << input;
        EXPECT_EQ(store->projectAssignment(item.id), (ProjectRules::Assignment { std::nullopt, false })) << input;
        store->assignProjectIfUnset(website, item.id);
        EXPECT_EQ(store->projectAssignment(item.id), (ProjectRules::Assignment { website, false })) << input;
    }
}

TEST_F(ContextToolsTest, StartContextRefusesBadArgumentsBeforeWriting)
{
    store->createProject("Website", "", "blue", "globe", false);
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({})", "name is required." },
        { R"({"name":null})", "name is required." },
        { R"({"name":" \n"})", "name is empty." },
        { R"({"name":3})", "name must be a string." },
        { R"({"name":"A","about":false})", "about must be a string." },
        { R"({"name":"A","productivity":"Productive"})", "productivity must be one of productive, unproductive." },
        { R"({"name":"A","pinned":"yes"})", "pinned must be true or false." },
        { R"({"name":"A","project":"website"})", "Project website does not exist. Existing projects: Website" },
        { R"({"name":"A","project":1})", "project must be a string or null." },
    };
    for (const auto& [input, message] : cases)
        EXPECT_EQ(failure([&] { tools->startContext(arguments(input)); }), message) << input;
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 0);
}

TEST_F(ContextToolsTest, ReopenContextPinsAProductiveOrPinnedContextUnlessTold)
{
    insertContext({ .id = 1, .status = "closed", .lastActivityAt = dayStart });
    insertContext({ .id = 2, .productivity = "unproductive", .status = "closed", .lastActivityAt = dayStart });
    insertContext({ .id = 3, .status = "closed", .lastActivityAt = dayStart });
    insertContext({ .id = 4, .status = "closed", .lastActivityAt = dayStart, .mergedInto = 3 });

    const auto productive = tools->reopenContext(arguments(R"({"context_id":1})"));
    EXPECT_EQ(productive.status, "open");
    EXPECT_TRUE(productive.isPinned);
    const auto unproductive = tools->reopenContext(arguments(R"({"context_id":2})"));
    EXPECT_EQ(unproductive.status, "open");
    EXPECT_FALSE(unproductive.isPinned);
    // A merged id reopens the context it went into.
    const auto told = tools->reopenContext(arguments(R"({"context_id":4,"pinned":false})"));
    EXPECT_EQ(told.id, 3);
    EXPECT_EQ(told.status, "open");
    EXPECT_FALSE(told.isPinned);

    EXPECT_EQ(failure([&] { tools->reopenContext(arguments(R"({"context_id":99})")); }), "Context 99 was not found.");
    EXPECT_EQ(failure([&] { tools->reopenContext(arguments(R"({"pinned":true})")); }), "context_id is required.");
    EXPECT_EQ(failure([&] { tools->reopenContext(arguments(R"({"context_id":"1"})")); }),
        "context_id must be an integer.");
}

TEST_F(ContextToolsTest, CloseContextClosesWhatTheIdResolvesTo)
{
    insertContext({ .id = 1, .lastActivityAt = dayStart, .pinned = true });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = dayStart, .mergedInto = 1 });
    const int before = changeNotices();
    const auto closed = tools->closeContext(arguments(R"({"context_id":2})"));
    EXPECT_EQ(closed.id, 1);
    EXPECT_EQ(closed.status, "closed");
    EXPECT_GT(changeNotices(), before);
    EXPECT_EQ(failure([&] { tools->closeContext(arguments(R"({"context_id":5})")); }), "Context 5 was not found.");
}

TEST_F(ContextToolsTest, ListContextsFiltersOrdersAndCuts)
{
    insertContext({ .id = 1, .name = "Login page", .lastActivityAt = now.secondsSince1970() - 60 });
    insertContext({ .id = 2, .name = "Billing", .lastActivityAt = now.secondsSince1970() - 60, .about = "LOGIN flow" });
    insertContext({ .id = 3, .name = "Old login", .status = "closed", .lastActivityAt = dayStart - 5 * 86400 });
    insertContext({ .id = 4, .productivity = "unproductive", .name = "News", .lastActivityAt = now.secondsSince1970() - 30 });
    insertContext({ .id = 5, .name = "Merged login", .lastActivityAt = now.secondsSince1970(), .mergedInto = 1 });

    // Equal last activities: the higher id first.
    EXPECT_THAT(ids(tools->listContexts(Json::object())), ElementsAre(2, 1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"query":"   "})"))), ElementsAre(2, 1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"status":"all"})"))), ElementsAre(2, 1, 3));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"status":"closed"})"))), ElementsAre(3));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"status":"all","query":" login "})"))), ElementsAre(2, 1, 3));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"query":"login"})"))), ElementsAre(2, 1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"productivity":"all"})"))), ElementsAre(4, 2, 1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"productivity":"all","limit":1})"))), ElementsAre(4));
    // A wildcard in the text is matched as itself.
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"status":"all","query":"log%"})"))), ElementsAre());
    // A query of any length is a search like any other.
    const Json longQuery { { "status", "all" }, { "query", std::string(25000, '%') } };
    EXPECT_THAT(ids(tools->listContexts(longQuery)), ElementsAre());

    // The first failing argument in reading order is the one reported.
    EXPECT_EQ(failure([&] { tools->listContexts(arguments(R"({"status":"any","from":"2023-1-1"})")); }),
        "from must be a real date in YYYY-MM-DD format: 2023-1-1");
    EXPECT_EQ(failure([&] { tools->listContexts(arguments(R"({"status":"any"})")); }),
        "status must be one of open, closed, all.");
    EXPECT_EQ(failure([&] { tools->listContexts(arguments(R"({"limit":0})")); }), "limit must be between 1 and 200.");
}

TEST_F(ContextToolsTest, ListProjectsGivesNamesAndAboutsInTheUsersOrder)
{
    const auto website = store->createProject("Website", "The shop", "blue", "globe", false);
    const auto app = store->createProject("App", "", "red", "phone", true);
    store->reorderProjects({ app, website });
    EXPECT_EQ(tools->listProjects().json(), parseJson(R"({"projects":[{"about":"","name":"App"},)"
                                                      R"({"about":"The shop","name":"Website"}]})"));
}

TEST_F(ContextToolsTest, NotesCarryTheClientsNameAndListTheNewestOldestFirst)
{
    insertContext({ .id = 1, .lastActivityAt = dayStart });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = dayStart, .mergedInto = 1 });

    const auto first = tools->addNote(arguments(R"({"context_id":2,"text":"  Before any client\n"})"));
    EXPECT_EQ(first.contextId, 1);
    EXPECT_EQ(first.text, "Before any client");
    EXPECT_EQ(first.author, "agent");
    EXPECT_EQ(first.agent, "MCP");
    EXPECT_EQ(first.createdAt, "2023-11-14T22:13:20Z");
    clientName->set("Claude Code");
    for (int index = 2; index <= 4; ++index) {
        now = Date(now.secondsSince1970() + 1);
        EXPECT_EQ(tools->addNote(Json { { "context_id", 1 }, { "text", "Note " + std::to_string(index) } }).agent,
            "Claude Code");
    }

    const auto page = tools->listNotes(arguments(R"({"context_id":2,"limit":2})"));
    EXPECT_EQ(page.contextId, 1);
    EXPECT_EQ(page.total, 4);
    ASSERT_EQ(page.notes.size(), 2u);
    EXPECT_EQ(page.notes[0].text, "Note 3");
    EXPECT_EQ(page.notes[1].text, "Note 4");
    EXPECT_EQ(tools->listNotes(arguments(R"({"context_id":1})")).notes.size(), 4u);
}

TEST_F(ContextToolsTest, NoteTextIsCheckedFirstAndCountedInCharacters)
{
    insertContext({ .id = 1, .lastActivityAt = dayStart });
    std::string longest;
    for (std::size_t index = 0; index < ContextNoteRules::maxLength; ++index)
        longest += "👍";
    const auto stored = tools->addNote(Json { { "context_id", 1 }, { "text", "\n " + longest + " \n" } });
    EXPECT_EQ(stored.text, longest);

    const std::vector<std::pair<Json, std::string>> cases {
        { Json { { "text", longest + "a" } }, "text can be at most 10000 characters. Shorten it and try again." },
        { arguments(R"({"text":" \n "})"), "text is empty." },
        { arguments(R"({"context_id":1})"), "text is required." },
        { arguments(R"({"context_id":1,"text":7})"), "text must be a string." },
        { arguments(R"({"text":"Hello"})"), "context_id is required." },
        { arguments(R"({"context_id":"1","text":"Hello"})"), "context_id must be an integer." },
        { arguments(R"({"context_id":9,"text":"Hello"})"), "Context 9 was not found." },
    };
    for (const auto& [input, message] : cases)
        EXPECT_EQ(failure([&] { tools->addNote(input); }), message) << input;
    EXPECT_EQ(failure([&] { tools->listNotes(arguments(R"({"context_id":1,"limit":"10"})")); }),
        "limit must be an integer.");
    EXPECT_EQ(failure([&] { tools->listNotes(arguments(R"({"context_id":1,"limit":201})")); }),
        "limit must be between 1 and 200.");
}

TEST_F(ContextToolsTest, UpdateAndDeleteNotesOfTheUserAndOfAgents)
{
    insertContext({ .id = 1, .lastActivityAt = dayStart });
    const auto users = store->addNote(1, "Mine", now, std::nullopt);
    ASSERT_TRUE(users);
    const auto updated = tools->updateNote(Json { { "note_id", users->id }, { "text", " Still mine " } });
    EXPECT_EQ(updated.text, "Still mine");
    EXPECT_EQ(updated.author, "user");
    EXPECT_EQ(updated.agent, std::nullopt);
    EXPECT_EQ(tools->updateNote(Json { { "note_id", users->id }, { "text", "Still mine" } }), updated);

    EXPECT_EQ(tools->deleteNote(Json { { "note_id", users->id } }).json(),
        (Json { { "id", users->id }, { "context_id", 1 }, { "deleted", true } }));
    const std::string gone = "Note " + std::to_string(users->id) + " was not found.";
    EXPECT_EQ(failure([&] { tools->deleteNote(Json { { "note_id", users->id } }); }), gone);
    EXPECT_EQ(failure([&] { tools->updateNote(Json { { "note_id", users->id }, { "text", "Back" } }); }), gone);
    EXPECT_EQ(failure([&] { tools->updateNote(arguments(R"({"note_id":"12","text":""})")); }),
        "note_id must be an integer.");
    EXPECT_EQ(failure([&] { tools->deleteNote(Json::object()); }), "note_id is required.");
}

TEST_F(ContextToolsTest, UpdateContextWritesEverythingGivenInOneChange)
{
    const auto website = store->createProject("Website", "", "blue", "globe", false);
    insertContext({ .id = 1, .name = "Old", .lastActivityAt = dayStart, .pinned = true, .about = "Before" });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = dayStart, .mergedInto = 1 });
    const int before = changeNotices();
    const auto item = tools->updateContext(arguments(R"({"context_id":2,"name":" New ABC-7 ","about":"After",)"
                                                     R"("project":"Website","productivity":"unproductive",)"
                                                     R"("pinned":false,"doing":"Reviewing"})"));
    EXPECT_EQ(changeNotices(), before + 1);
    EXPECT_EQ(item.id, 1);
    EXPECT_EQ(item.name, "New ABC-7");
    EXPECT_EQ(item.about, "After");
    EXPECT_EQ(item.doing, "Reviewing");
    EXPECT_EQ(item.project, "Website");
    EXPECT_EQ(item.productivity, "unproductive");
    EXPECT_FALSE(item.isPinned);
    EXPECT_THAT(item.issueKeys, ElementsAre("ABC-7"));
    EXPECT_EQ(store->projectAssignment(1), (ProjectRules::Assignment { website, true }));

    // An empty step shows the description again; null removes the project.
    const auto cleared = tools->updateContext(arguments(R"({"context_id":1,"doing":"","project":null})"));
    EXPECT_EQ(cleared.doing, "After");
    EXPECT_EQ(cleared.project, std::nullopt);
}

TEST_F(ContextToolsTest, NamesAndLatestStepsLoseTheControlsThatWouldReorderThemOnScreen)
{
    // Embeddings, overrides and isolates go; the marks, which reorder nothing around them, stay.
    const auto item = tools->startContext(arguments(R"({"name":" \u202Eexe.fdp Invoice fix\u202C "})"));
    EXPECT_EQ(item.name, "exe.fdp Invoice fix");
    const std::string update = R"({"context_id":)" + std::to_string(item.id)
        + R"(,"name":"\u2067\u05E9\u05DC\u05D5\u05DD\u2069 \u202Afix\u202B","doing":"\u2066Review\u2068 \u200Fd\u202Dd\u202E"})";
    const auto updated = tools->updateContext(arguments(update.c_str()));
    EXPECT_EQ(updated.name, "\u05E9\u05DC\u05D5\u05DD fix");
    EXPECT_EQ(updated.doing, "Review \u200Fdd");
    EXPECT_EQ(failure([&] { tools->startContext(arguments(R"({"name":"\u202E\u2066 \u2069"})")); }), "name is empty.");
}

TEST_F(ContextToolsTest, TextsComparedWithStoredOnesLoseTheControlsAsStoredTextsDo)
{
    // An agent that looks for its context, or picks a project, by the name it sent finds it,
    // controls and all: the store keeps that name without them.
    const auto website = store->createProject("Website", "", "blue", "globe", false);
    const auto started = tools->startContext(arguments(R"({"name":"\u202ERenamed","project":"\u2066Website\u2069"})"));
    EXPECT_EQ(started.name, "Renamed");
    EXPECT_EQ(store->projectAssignment(started.id), (ProjectRules::Assignment { website, true }));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"query":"\u202ERenamed"})"))), ElementsAre(started.id));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"query":"\u2067named\u2069","status":"\u202Aall\u202C",)"
                                                  R"("productivity":"\u202Bproductive\u202C"})"))),
        ElementsAre(started.id));

    // A name the app stored with its controls is found by the name an agent is shown, or by its own.
    insertContext({ .id = 40, .name = "Stored\u2066Name\u2069 X", .lastActivityAt = now.secondsSince1970() });
    for (const std::string query : { "StoredName", "Name X", "Stored\u2066Name\u2069 X" })
        EXPECT_THAT(ids(tools->listContexts({ { "query", query } })), ElementsAre(40)) << query;

    tools->updateContext({ { "context_id", started.id }, { "project", nullptr } });
    const auto assigned = tools->updateContext({ { "context_id", started.id }, { "project", " \u202EWebsite\u202C " } });
    EXPECT_EQ(assigned.project, "Website");
}

TEST_F(ContextToolsTest, UpdateContextRefusesBeforeWritingAnything)
{
    insertContext({ .id = 1, .name = "Closed", .status = "closed", .lastActivityAt = dayStart });
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({"context_id":1})", "No values to change." },
        { R"({"context_id":1,"name":"Renamed","pinned":true})",
            "A closed context cannot be pinned. Open it with reopen_context." },
        { R"({"context_id":1,"name":"Renamed","project":"Nope"})", "Project Nope does not exist. Existing projects: none" },
        { R"({"name":"Renamed"})", "context_id is required." },
        { R"({"context_id":2.5,"name":"Renamed"})", "context_id must be an integer." },
        { R"({"context_id":9,"name":"Renamed"})", "Context 9 was not found." },
        { R"({"context_id":1,"doing":3})", "doing must be a string." },
    };
    const int before = changeNotices();
    for (const auto& [input, message] : cases)
        EXPECT_EQ(failure([&] { tools->updateContext(arguments(input)); }), message) << input;
    EXPECT_EQ(changeNotices(), before);
    EXPECT_EQ(store->context(1)->name, "Closed");
    EXPECT_FALSE(tools->updateContext(arguments(R"({"context_id":1,"pinned":false})")).isPinned);
}

TEST_F(ContextToolsTest, DeleteContextOnlyByTheSurvivorsId)
{
    insertContext({ .id = 1, .name = "Survivor", .lastActivityAt = dayStart });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = dayStart, .mergedInto = 1 });
    EXPECT_EQ(failure([&] { tools->deleteContext(arguments(R"({"context_id":2})")); }),
        "The context with this ID was merged into context 1 (Survivor). To delete it, call again with that ID.");
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 2);
    EXPECT_EQ(tools->deleteContext(arguments(R"({"context_id":1})")).json(),
        parseJson(R"({"deleted":true,"id":1,"name":"Survivor"})"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 0);
    EXPECT_EQ(failure([&] { tools->deleteContext(arguments(R"({"context_id":1})")); }), "Context 1 was not found.");
}

// A morning's work: context 1 from 10:00 to 10:30, unproductive context 2 to 11:00, a frame a
// minute throughout.
class RecordedDayTest : public ContextToolsTest {
protected:
    RecordedDayTest()
    {
        insertContext({ .id = 1, .name = "Shop", .createdAt = dayStart, .lastActivityAt = dayStart + 10.5 * hour });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "News", .createdAt = dayStart,
            .lastActivityAt = dayStart + 11 * hour });
        insertActivity(10, 1, dayStart + 10 * hour, dayStart + 10.5 * hour);
        insertActivity(11, 2, dayStart + 10.5 * hour, dayStart + 11 * hour);
        for (double at = dayStart + 10 * hour; at <= dayStart + 11 * hour; at += 60)
            insertFrame(at);
    }
};

TEST_F(RecordedDayTest, GetDayStatsSplitsTheDayInWholeMinutes)
{
    const auto stats = tools->dayStats(arguments(R"({"date":"2023-11-14"})"));
    EXPECT_EQ(stats.date, "2023-11-14");
    EXPECT_EQ(stats.budget, 240);
    EXPECT_EQ(stats.recordedMinutes, 60);
    EXPECT_EQ(stats.day.productiveMinutes, 30);
    EXPECT_EQ(stats.day.unproductiveMinutes, 30);
    EXPECT_THAT(stats.hours, ElementsAre(DayStats::Hour { 10, 30, 30 }));
    EXPECT_THAT(stats.contexts,
        ElementsAre(DayStats::Context { 1, "Shop", "productive", std::nullopt, 30 },
            DayStats::Context { 2, "News", "unproductive", std::nullopt, 30 }));
    EXPECT_EQ(stats.unassignedMinutes, 0);

    const auto empty = tools->dayStats(arguments(R"({"date":"2023-11-13"})"));
    EXPECT_EQ(empty.recordedMinutes, 0);
    EXPECT_TRUE(empty.contexts.empty());
    EXPECT_EQ(failure([&] { tools->dayStats(arguments(R"({"date":"2023-11-15"})")); }),
        "date must be today or earlier: 2023-11-15");
}

TEST_F(ContextToolsTest, GetDayStatsJudgesWorkBeforeTheDaysFirstCountByTheCountsInForceAtMidnight)
{
    budget = 3;
    insertContext(
        { .id = 1, .name = "Night", .createdAt = dayStart - 2 * hour, .lastActivityAt = dayStart + 3 * hour });
    insertActivity(10, 1, dayStart, dayStart + 3 * hour);
    for (double at = dayStart; at <= dayStart + 3 * hour; at += 60)
        insertFrame(at);
    insertOpenCount(dayStart - 2 * hour, 5, 0); // five productive contexts open since the evening before
    insertOpenCount(dayStart + 3 * hour, 1, 0);

    const auto stats = tools->dayStats(arguments(R"({"date":"2023-11-14"})"));
    EXPECT_EQ(stats.day.productiveMinutes, 0);
    EXPECT_EQ(stats.day.overBudgetMinutes, 180);
    EXPECT_EQ(stats.day.unproductiveMinutes, 0);
}

struct ClockChangeDay {
    const char* zone;
    const char* date;
    int year, month, day;
    std::vector<DayStats::Hour> hours;
};

void PrintTo(const ClockChangeDay& day, std::ostream* out) { *out << day.zone << " " << day.date; }

// Work recorded from 00:30 to 03:30 on the clock of a day whose clock changes in the night.
class ClockChangeDayStatsTest : public ContextToolsTest, public testing::WithParamInterface<ClockChangeDay> {
protected:
    test::ScopedTimeZone dayZone { GetParam().zone };
};

TEST_P(ClockChangeDayStatsTest, HoursFollowTheClock)
{
    const ClockChangeDay& day = GetParam();
    const AppCalendar calendar("en_US", day.zone);
    const auto wallTime = [&](int hour, int minute) {
        return calendar.date({ .year = day.year, .month = day.month, .day = day.day, .hour = hour, .minute = minute })
            .value();
    };
    const Date start = wallTime(0, 30);
    const Date end = wallTime(3, 30);
    insertContext({ .id = 1, .name = "Night", .createdAt = start.secondsSince1970(),
        .lastActivityAt = end.secondsSince1970() });
    insertActivity(10, 1, start.secondsSince1970(), end.secondsSince1970());
    for (Date at = start; at <= end; at = at.adding(60))
        insertFrame(at.secondsSince1970());

    const auto stats = tools->dayStats(Json { { "date", day.date } });
    EXPECT_EQ(stats.hours, day.hours);
}

INSTANTIATE_TEST_SUITE_P(Days, ClockChangeDayStatsTest,
    testing::Values(ClockChangeDay { "America/New_York", "2023-03-12", 2023, 3, 12, { { 0, 30, 0 }, { 1, 60, 0 }, { 3, 30, 0 } } },
        ClockChangeDay {
            "America/New_York", "2023-11-05", 2023, 11, 5, { { 0, 30, 0 }, { 1, 120, 0 }, { 2, 60, 0 }, { 3, 30, 0 } } },
        // 02:00 goes back to 01:30.
        ClockChangeDay {
            "Australia/Lord_Howe", "2023-04-02", 2023, 4, 2, { { 0, 30, 0 }, { 1, 90, 0 }, { 2, 60, 0 }, { 3, 30, 0 } } },
        // 02:00 goes forward to 02:30: hour 2 is the half hour from 02:30.
        ClockChangeDay {
            "Australia/Lord_Howe", "2023-10-01", 2023, 10, 1, { { 0, 30, 0 }, { 1, 60, 0 }, { 2, 30, 0 }, { 3, 30, 0 } } }));

TEST_F(RecordedDayTest, ListActivitiesPagesWithoutOverflow)
{
    const auto all = tools->listActivities(Json::object());
    EXPECT_EQ(all.date, "2023-11-14");
    EXPECT_EQ(all.total, 2);
    ASSERT_EQ(all.activities.size(), 2u);
    EXPECT_EQ(all.activities[0].id, 10);
    EXPECT_EQ(all.activities[0].startAt, "2023-11-14T10:00:00Z");

    const auto second = tools->listActivities(arguments(R"({"offset":1,"limit":1})"));
    ASSERT_EQ(second.activities.size(), 1u);
    EXPECT_EQ(second.activities[0].id, 11);
    const auto far = tools->listActivities(Json { { "offset", std::numeric_limits<std::int64_t>::max() }, { "limit", 200 } });
    EXPECT_TRUE(far.activities.empty());
    EXPECT_EQ(far.total, 2);

    EXPECT_EQ(failure([&] { tools->listActivities(arguments(R"({"offset":-1})")); }), "offset must be 0 or more.");
    EXPECT_EQ(failure([&] {
        tools->listActivities(Json { { "limit", std::numeric_limits<std::int64_t>::min() } });
    }), "limit must be between 1 and 200.");
}

TEST_F(RecordedDayTest, GetContextShowsTheDayOfItsLastActivity)
{
    const auto detail = tools->contextDetail(arguments(R"({"context_id":1})"));
    EXPECT_EQ(detail.context.id, 1);
    EXPECT_EQ(detail.date, "2023-11-14");
    EXPECT_EQ(detail.spentMinutes, 30);
    EXPECT_EQ(detail.flag, std::nullopt);
    ASSERT_EQ(detail.activities.size(), 1u);
    EXPECT_EQ(detail.activities[0].id, 10);
    EXPECT_EQ(detail.activities[0].app, "App");

    const auto earlier = tools->contextDetail(arguments(R"({"context_id":1,"date":"2023-11-13"})"));
    EXPECT_EQ(earlier.date, "2023-11-13");
    EXPECT_EQ(earlier.spentMinutes, 0);
    EXPECT_TRUE(earlier.activities.empty());
    // The date is read before the context.
    EXPECT_EQ(failure([&] { tools->contextDetail(arguments(R"({"date":"2023-02-30"})")); }),
        "date must be a real date in YYYY-MM-DD format: 2023-02-30");
    EXPECT_EQ(failure([&] { tools->contextDetail(arguments(R"({"context_id":9})")); }), "Context 9 was not found.");
}

TEST_F(RecordedDayTest, ListContextsOfAPeriodTakesTheContextsActiveInIt)
{
    // Open and recently active, but without time in the period.
    insertContext({ .id = 3, .name = "Fresh", .lastActivityAt = now.secondsSince1970() });
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"from":"2023-11-14","productivity":"all"})"))),
        ElementsAre(2, 1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"to":"2023-11-13","productivity":"all"})"))), ElementsAre());
    // The morning's contexts have been idle long enough to be closed by now.
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"from":"2023-11-14","status":"closed"})"))), ElementsAre(1));
    EXPECT_THAT(ids(tools->listContexts(arguments(R"({"from":"2023-11-14","status":"open"})"))), ElementsAre());
    EXPECT_THAT(ids(tools->listContexts(Json::object())), ElementsAre(3));
}

TEST_F(RecordedDayTest, FlagsKeepTheirFirstTimeAndShowInTheDetail)
{
    db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (5, 1, 'Checkout', ?, ?)",
        { std::int64_t(dayStart + 10 * hour), std::int64_t(dayStart + 10.5 * hour) });
    db->run("UPDATE activities SET session_id = 5 WHERE id = 10");

    const auto flagged = tools->flagContext(arguments(R"({"context_id":1,"reason":" Wrong \n grouping "})"));
    EXPECT_EQ(flagged.json(),
        parseJson(R"({"context_id":1,"flagged_at":"2023-11-14T22:13:20Z","reason":"Wrong grouping"})"));
    now = Date(now.secondsSince1970() + 60);
    EXPECT_EQ(tools->flagContext(arguments(R"({"context_id":1})")).flaggedAt, "2023-11-14T22:13:20Z");
    const auto session = tools->flagSession(arguments(R"({"session_id":5,"reason":"Split too late"})"));
    EXPECT_EQ(session.json(), parseJson(R"({"context_id":1,"flagged_at":"2023-11-14T22:14:20Z",)"
                                        R"("reason":"Split too late","session_id":5})"));

    const auto detail = tools->contextDetail(arguments(R"({"context_id":1})"));
    ASSERT_TRUE(detail.flag);
    EXPECT_EQ(detail.flag->reason, "");
    ASSERT_EQ(detail.sessions.size(), 1u);
    EXPECT_EQ(detail.sessions[0].spentMinutes, 30);
    ASSERT_TRUE(detail.sessions[0].flag);
    EXPECT_EQ(detail.sessions[0].flag->reason, "Split too late");

    EXPECT_EQ(tools->unflagContext(arguments(R"({"context_id":1})")).json(), parseJson(R"({"context_id":1,"flagged":false})"));
    EXPECT_EQ(tools->unflagSession(arguments(R"({"session_id":5})")).json(), parseJson(R"({"flagged":false,"session_id":5})"));
    EXPECT_EQ(tools->unflagSession(arguments(R"({"session_id":5})")).json(), parseJson(R"({"flagged":false,"session_id":5})"));
    const auto unflagged = tools->contextDetail(arguments(R"({"context_id":1})"));
    EXPECT_EQ(unflagged.flag, std::nullopt);
    EXPECT_EQ(unflagged.sessions[0].flag, std::nullopt);

    EXPECT_EQ(failure([&] { tools->flagSession(arguments(R"({"session_id":"5"})")); }), "session_id must be an integer.");
    EXPECT_EQ(failure([&] { tools->unflagSession(arguments(R"({"session_id":6})")); }), "Session 6 was not found.");
    EXPECT_EQ(failure([&] { tools->flagContext(arguments(R"({"context_id":1,"reason":2})")); }), "reason must be a string.");
}

TEST_F(ContextToolsTest, TheDispatchCountsKnownToolsAndAnswersErrorsAsResults)
{
    const auto listed = call("list_projects");
    EXPECT_FALSE(listed.isError);
    EXPECT_EQ(listed.text, R"({"projects":[]})");
    EXPECT_EQ(call("start_context", arguments(R"({"name":" "})")), ContextTools::toolErrorResult("name is empty."));
    EXPECT_EQ(call("list-projects"), ContextTools::toolErrorResult("Unknown tool: list-projects"));
    EXPECT_THAT(column("SELECT count FROM usage_counts WHERE name = 'mcp.list_projects'"), ElementsAre(1));
    EXPECT_THAT(column("SELECT count FROM usage_counts WHERE name = 'mcp.start_context'"), ElementsAre(1));
    EXPECT_EQ(value("SELECT COUNT(*) FROM usage_counts WHERE name NOT LIKE 'mcp.%'"), 0);
}

TEST_F(ContextToolsTest, ToolsWithoutTheStoreAnswerWhenItCannotBeOpened)
{
    storeOpens = false;
    const auto listed = call("list_contexts");
    EXPECT_TRUE(listed.isError);
    EXPECT_EQ(listed.text, "Could not open the context store: the disk is gone");
    EXPECT_EQ(call("get_flow_mode").text, R"({"state":"off"})");
}

TEST_F(ContextToolsTest, SetFlowModeAnnouncesAChangeToTheOtherPrograms)
{
    EXPECT_EQ(call("set_flow_mode", arguments(R"({"on":true})")).text, R"({"state":"on"})");
    EXPECT_THAT(commands,
        ElementsAre(ProcessRelay::Command::settingsChanged, ProcessRelay::Command::helperStateChanged));
    // Unchanged: nothing to announce.
    commands.clear();
    EXPECT_EQ(call("set_flow_mode", arguments(R"({"on":true})")).text, R"({"state":"on"})");
    EXPECT_TRUE(commands.empty());

    EXPECT_EQ(call("set_flow_mode"), ContextTools::toolErrorResult("on is required."));
    recording = false;
    EXPECT_EQ(call("set_flow_mode", arguments(R"({"on":false})")),
        ContextTools::toolErrorResult("Recording is off in Quorvel, so flow mode cannot be changed."));
    EXPECT_TRUE(flow.isOn());
}

} // namespace
} // namespace quorvel

#include <random>

#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using Ref = PlanContextRef;
using ActivityRef = SessionPlan::ActivityRef;
using Target = SessionPlan::Target;
using Ids = std::vector<std::int64_t>;

// The clean-up over every stored session, as the session writers once ran it after each plan.
constexpr const char* fullCleanUp
    = "DELETE FROM sessions WHERE NOT EXISTS (SELECT 1 FROM activities WHERE session_id = sessions.id);\n"
      "UPDATE sessions SET\n"
      "    start_at = (SELECT MIN(start_at) FROM activities WHERE session_id = sessions.id),\n"
      "    end_at = (SELECT MAX(end_at) FROM activities WHERE session_id = sessions.id);";

// Grows a store at random round by round and applies random plans to it; after each plan, the
// clean-up limited to the plan's contexts must have left nothing for the full one to change.
class SessionCleanUpTest : public test::StoreFixture {
protected:
    std::mt19937_64 random { 20261216 };

    std::int64_t below(std::int64_t bound) { return std::uniform_int_distribution<std::int64_t>(0, bound - 1)(random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random); }
    template <typename T> const T& pick(const std::vector<T>& values)
    {
        return values[static_cast<std::size_t>(below(static_cast<std::int64_t>(values.size())))];
    }

    Ids ids(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.int64(0); });
    }
    // Above every id of the table, those the plans took included. The table name is the test's own text.
    std::int64_t nextID(const std::string& table) { return *value("SELECT COALESCE(MAX(id), 0) + 1 FROM " + table); }
    std::vector<std::string> sessionRows()
    {
        return db->query("SELECT id, context_id, name, boundary_reason, start_at, end_at FROM sessions ORDER BY id", {},
            [](const SQLiteConnection::Row& row) {
                std::string text;
                for (int column = 0; column < 6; ++column)
                    text += row.string(column) + "|";
                return text;
            });
    }
    double randomTime() { return now.secondsSince1970() - static_cast<double>(below(86'400)); }

    // New contexts (some merged into older ones), sessions with stale times, and activities mostly
    // in sessions of their own context; then every session is cleaned up, as every writer leaves them.
    void grow()
    {
        const Ids older = ids("SELECT id FROM contexts");
        const std::int64_t first = nextID("contexts");
        std::int64_t next = first;
        for (int count = 1 + static_cast<int>(below(3)); count > 0; --count) {
            std::optional<std::int64_t> mergedInto;
            if (!older.empty() && chance(0.15))
                mergedInto = pick(older);
            insertContext({ .id = next++, .mergedInto = mergedInto });
        }
        for (std::int64_t context = first; context < next; ++context) {
            for (int count = static_cast<int>(below(4)); count > 0; --count)
                test::StoreRows::insertSession(*db, nextID("sessions"), context, randomTime(), randomTime());
        }
        const Ids contexts = ids("SELECT id FROM contexts");
        for (int count = static_cast<int>(below(12)); count > 0; --count) {
            std::optional<std::int64_t> context;
            if (!chance(0.1))
                context = pick(contexts);
            std::optional<std::int64_t> session;
            const Ids own = context ? ids("SELECT id FROM sessions WHERE context_id = " + std::to_string(*context)) : Ids {};
            if (!own.empty() && chance(0.6))
                session = pick(own);
            else if (const Ids any = ids("SELECT id FROM sessions"); !any.empty() && chance(0.6))
                session = pick(any);
            const double start = randomTime();
            insertActivity(nextID("activities"), context, start, start + static_cast<double>(below(600)), session);
        }
        db->execute(fullCleanUp);
    }

    Ref randomContext(const std::vector<std::string>& newKeys)
    {
        if (!newKeys.empty() && chance(0.3))
            return Ref::newContext(pick(newKeys));
        if (chance(0.05))
            return Ref::existing(9'999); // deleted
        return Ref::existing(pick(ids("SELECT id FROM contexts")));
    }

    // Stored activities come mostly from the context itself, since the plan skips all others.
    SessionPlan randomSessionPlan(Ref context, std::size_t plannedActivities)
    {
        const auto id = context.existingID();
        SessionPlan plan { std::move(context), {}, {}, {} };
        for (int count = static_cast<int>(below(3)); count > 0; --count)
            plan.newSessions.push_back({ "New " + std::to_string(below(100)), "switch" });
        Ids stored = ids("SELECT id FROM activities");
        if (const Ids own = ids("SELECT id FROM activities WHERE context_id = " + std::to_string(id.value_or(0)));
            !own.empty() && chance(0.8))
            stored = own;
        const Ids sessions = ids("SELECT id FROM sessions");
        for (int count = static_cast<int>(below(8)); count > 0; --count) {
            const ActivityRef activity = (plannedActivities > 0 && chance(0.5))
                ? ActivityRef::planned(static_cast<std::size_t>(below(static_cast<std::int64_t>(plannedActivities) + 1)))
                : ActivityRef::stored(stored.empty() ? 1 : pick(stored));
            const Target target = (!sessions.empty() && chance(0.5))
                ? Target::existing(pick(sessions))
                : Target::newSession(static_cast<std::size_t>(below(static_cast<std::int64_t>(plan.newSessions.size()) + 1)));
            plan.assignments.push_back({ activity, target });
        }
        if (!sessions.empty() && chance(0.3))
            plan.renamed.emplace(pick(sessions), "Renamed");
        return plan;
    }

    BatchPlan randomBatchPlan(int round)
    {
        BatchPlan plan;
        plan.start = Date(randomTime());
        plan.end = plan.start.adding(1200);
        std::vector<std::string> keys;
        for (int count = static_cast<int>(below(3)); count > 0; --count) {
            keys.push_back("n" + std::to_string(keys.size() + 1));
            plan.newContexts.push_back({ keys.back(), ContextProductivity::productive, "Found " + std::to_string(round), "" });
        }
        for (int count = 1 + static_cast<int>(below(8)); count > 0; --count) {
            const Date start = plan.start.adding(static_cast<double>(below(1100)));
            std::optional<Ref> context;
            if (!chance(0.1))
                context = randomContext(keys);
            plan.activities.push_back({ start, start.adding(60), "Editor", "Work", {}, context, "" });
        }
        for (int count = static_cast<int>(below(4)); count > 0; --count)
            plan.sessions.push_back(randomSessionPlan(randomContext(keys), plan.activities.size()));
        return plan;
    }
};

TEST_F(SessionCleanUpTest, PlansLeaveEverySessionAsTheFullCleanUpWould)
{
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        grow();
        if (chance(0.7)) {
            store->applyBatchPlan(randomBatchPlan(round), 22);
        } else {
            std::vector<std::pair<std::int64_t, SessionPlan>> plans;
            for (int count = 1 + static_cast<int>(below(3)); count > 0; --count) {
                const std::int64_t context = pick(ids("SELECT id FROM contexts"));
                plans.emplace_back(context, randomSessionPlan(Ref::existing(context), 0));
            }
            store->applySessionPlans(plans);
        }
        const auto limited = sessionRows();
        db->execute(fullCleanUp);
        ASSERT_EQ(limited, sessionRows());
    }
}

} // namespace
} // namespace quorvel

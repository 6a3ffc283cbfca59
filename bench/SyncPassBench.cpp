// The first sync pass of an account over a store of 10,000 records to send: 500 contexts with
// 500 sessions and 6,000 activities, 1,000 notes and 2,000 of today's quick judgments, uploaded
// to the loopback fake account server. Goal: under 60 s, and under 50 MB of resident memory
// beyond what the process held before the pass (the queue is never loaded whole).
//
// The fake server runs in this process and keeps every body it receives; "serverMB" says how
// much of the extra memory is its copy. The same store twice the size shows whether the memory
// grows with the queue.

#include <fstream>
#include <string>
#include <utility> // before the Boost headers (Boost 1.74)

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Sync/ContextRegistrar.hpp"
#include "bench/ScratchFolder.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/MemorySecretStore.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t now = 1'741'946'400; // 2025-03-14 10:00 UTC

// A field of /proc/self/status ("VmRSS", "VmHWM") in kB.
double statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1));
    }
    return 0;
}

std::string numbers(std::int64_t count)
{
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count - 1)
        + ") ";
}

// `scale` times the records named above.
void fill(SQLiteConnection& db, std::int64_t scale)
{
    const std::string day = std::to_string(now - 10 * 3600);
    db.transaction([&] {
        db.execute(numbers(500 * scale)
            + "INSERT INTO contexts (id, productivity, name, about, status, latest, created_at, last_activity_at,"
              " prompt_version, pinned) SELECT i + 1, 'productive', 'Context ' || i, 'what the work is about',"
              " 'closed', 'the latest step', "
            + day + " + i * 60, " + day + " + i * 60 + 50, 1, 0 FROM n");
        db.execute(numbers(500 * scale)
            + "INSERT INTO sessions (id, context_id, name, start_at, end_at) SELECT i + 1, i + 1, 'Session ' || i, "
            + day + " + i * 60, " + day + " + i * 60 + 50 FROM n");
        db.execute(numbers(6000 * scale)
            + "INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id,"
              " prompt_version) SELECT i + 1, 1, "
            + day + " + i * 5, " + day
            + " + i * 5 + 4, 'Editor', 'wrote part ' || i || ' of the report', 'report.md', i / 12 + 1, i / 12 + 1,"
              " 1 FROM n");
        db.execute(numbers(1000 * scale)
            + "INSERT INTO context_notes (id, context_id, text, created_at) SELECT i + 1, i / 2 + 1,"
              " 'check the numbers of part ' || i, "
            + day + " + i * 30 FROM n");
        db.execute(numbers(2000 * scale)
            + "INSERT INTO quick_judgments (id, judged_at, context_id, returnable) SELECT i + 1, " + day
            + " + i * 10, i / 4 + 1, 1 FROM n");
    });
}

void firstPass(benchmark::State& state)
{
    const bench::ScratchFolder folder;
    const auto center = NotificationCenter::make();
    const auto standard = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "settings", center), "co.brenlow.quorvel");
    UserDefaults::setStandard(standard);
    standard->set("workScheduleEnabled", SettingsValue(false));
    test::FakeAccountServer server(folder.path());
    server.addAccount("me@example.com", "password1");
    const std::string token = server.issueToken("me@example.com");
    const auto clock = std::make_shared<VirtualClock>(Date(now));
    const auto store = ContextStore::open(folder.path() / "quorvel.sqlite", AppNameLookup {},
        { .notifications = center, .settings = standard, .now = [clock] { return clock->now(); } });
    {
        SQLiteConnection db(folder.path() / "quorvel.sqlite");
        fill(db, state.range(0) / 10'000);
    }
    boost::asio::io_context context;
    const auto registrar = ContextRegistrar::make({
        .server = Url::parse(server.baseURL()),
        .store = store,
        .http = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} }),
        .secrets = std::make_shared<test::MemorySecretStore>(),
        .baseIdentifier = "co.brenlow.quorvel",
        .clock = clock,
        .executor = context.get_executor(),
        .center = center,
        .applyFlowRequest = [](bool, Date) {},
    });

    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
        const double before = statusKilobytes("VmRSS");
        const auto connection = registrar->connect({ token, SyncCipher(Bytes(32, 0x5A)) }, registrar->accountGeneration());
        test::runUntilDone(context, registrar->syncPass(connection, *store), std::chrono::minutes(10));
        state.counters["extraMB"] = (statusKilobytes("VmHWM") - before) / 1024;
    }
    std::size_t received = 0;
    for (const auto& request : server.requests())
        received += request.body.size();
    state.counters["requests"] = static_cast<double>(server.requests().size());
    state.counters["serverMB"] = static_cast<double>(received) / (1024 * 1024);
    UserDefaults::setStandard(nullptr);
}
BENCHMARK(firstPass)->ArgName("records")->Arg(10'000)->Arg(20'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace quorvel

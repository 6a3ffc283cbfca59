// The account store's restore at launch on a real keyring: gnome-keyring on a private session
// bus holding a session item and a sync key item, settings files in a scratch folder, and the
// loopback fake account server answering the session check. Each iteration is a launch: a new
// store, with a new HTTP client, is started on the main executor and run until its restore, the
// session check included, has finished.
// Goals: `start()` returns in under 1 ms on the main executor (the keyring is read on the worker
// pool), and the restore has finished in under 100 ms.
//
// "first" is the process's first launch, which also opens the keyring session as the app's launch
// does (the later ones find it open), "worst" the slowest launch of the benchmark's own. Every
// wait is bounded: a keyring or server that does not answer ends the program with a message
// saying what did not finish, instead of hanging (a keyring call blocked on the worker pool would
// hold up its exit too).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility> // before the Boost headers (Boost 1.74)

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include "AppSupport/AccountKeychain.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "bench/ScratchFolder.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/SecretServiceSession.hpp"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* baseIdentifier = "co.brenlow.quorvel";
// Far beyond the goals: only a keyring or server that does not answer takes this long.
constexpr auto bound = std::chrono::seconds(20);

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// One signed-in account in a keyring of the program's own, and what a launch of the app needs
// around it. Made once per process: the keyring library binds to the first session bus the process
// connects to, so the private bus must be in place before anything connects.
class RestoreScene {
public:
    static RestoreScene& shared()
    {
        static RestoreScene scene;
        return scene;
    }

    struct Launch {
        double startSeconds; // start() alone
        double restoreSeconds; // start() until the restore, session check included, has finished
    };

    // Starts a new store and runs the main executor until its restore has finished.
    Launch launch()
    {
        auto store = AccountStore::make(environment());
        const std::size_t requestsBefore = server_.requests().size();
        const auto started = Clock::now();
        store->start();
        const auto returned = Clock::now();
        try {
            test::runUntilDone(context_, store->restoring()->result(), bound);
        } catch (const std::exception& error) {
            const bool asked = server_.requests().size() > requestsBefore;
            giveUp(std::string("the restore at launch did not finish (") + error.what() + "), "
                + (asked ? "waiting for the session check" : "still reading the keyring"));
        }
        const auto finished = Clock::now();
        if (!store->isLoaded() || !store->account() || !store->account()->dataKey)
            giveUp("the restore finished without the stored account and its sync key");
        if (server_.requests().size() != requestsBefore + 1)
            giveUp("the restore finished without asking the server about the session");
        const Launch timed { secondsBetween(started, returned), secondsBetween(started, finished) };
        if (!first_)
            first_ = timed;
        return timed;
    }
    // The process's first launch, which also opened this process's keyring session.
    const Launch& firstLaunch() const { return *first_; }

private:
    // The items are stored by another client of the keyring, as the app's earlier run did, so
    // that this process first talks to the keyring in its first launch.
    RestoreScene()
    {
        try {
            keyring_.emplace();
        } catch (const std::exception& error) {
            giveUp(std::string("the keyring did not start: ") + error.what());
        }
        server_.addAccount("me@example.com", "password1");
        const AccountSession session { server_.issueToken("me@example.com"), "me@example.com" };
        const AccountKeychain keychain(
            *Url::parse(server_.baseURL()), std::make_shared<SecretServiceStore>(), shared_, baseIdentifier);
        store(keychain.sessionItem(), session.encoded());
        store(keychain.syncKeyItem(), std::string(32, 'Z'));
    }

    void store(const AccountKeychain::Item& item, const std::string& secret)
    {
        const auto query = item.query();
        std::optional<test::SecretServiceSession::Result> stored;
        try {
            stored = keyring_->secretTool(
                { "store", "--label=" + item.service, "service", query.service, "account", query.account }, secret);
        } catch (const std::exception& error) {
            // A keyring that prompts (for the password of a new login keyring, say) waits for an
            // answer that no one gives.
            giveUp("the keyring did not store " + item.service + " (" + error.what() + ")");
        }
        if (stored->status != 0)
            giveUp("the keyring refused to store " + item.service + ": " + stored->output);
    }

    AccountStore::Environment environment()
    {
        return {
            .server = Url::parse(server_.baseURL()),
            .http = std::make_shared<CurlHttpClient>(
                CurlHttpClient::Options { .certificateAuthorities = server_.certificateAuthorities() }),
            .secrets = std::make_shared<SecretServiceStore>(),
            .standard = standard_,
            .shared = shared_,
            .baseIdentifier = baseIdentifier,
            .center = center_,
            .executor = context_.get_executor(),
            .worker = worker_,
        };
    }

    // Ends the program at once: a keyring call still blocked on the worker pool would hold up
    // an orderly exit. The keyring, its bus and the scratch folder go first, so that nothing of
    // ours outlives it.
    [[noreturn]] void giveUp(const std::string& what)
    {
        std::fprintf(stderr, "AccountRestoreBench failed: %s\n", what.c_str());
        std::fflush(stderr);
        keyring_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_.path(), ignored);
        std::_Exit(EXIT_FAILURE);
    }

    std::optional<test::SecretServiceSession> keyring_; // before any connection to the session bus
    bench::ScratchFolder folder_;
    test::FakeAccountServer server_ { folder_.path() };
    std::shared_ptr<NotificationCenter> center_ = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard_
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder_.path() / "settings", center_), baseIdentifier);
    std::shared_ptr<UserDefaults> shared_ = std::make_shared<UserDefaults>(
        SettingsFolder::open(folder_.path() / "settings", center_), std::string(baseIdentifier) + ".helper");
    Executor worker_ = Runtime::shared().workerExecutor();
    boost::asio::io_context context_; // the main executor, run by the benchmark's thread
    std::optional<Launch> first_;
};

// A fixed number of launches: each one costs a whole restore, whatever part of it is timed. Left to
// itself, the library would repeat start() until its microseconds add up to its minimum time:
// tens of thousands of launches, most of an hour.
constexpr int launches = 50;

// Times the part of each launch that `part` picks, in the benchmark's unit ("Us" or "Ms" counters).
void timeLaunches(
    benchmark::State& state, double RestoreScene::Launch::*part, double perSecond, const std::string& unit)
{
    auto& scene = RestoreScene::shared();
    double worst = 0;
    for (auto _ : state) {
        const double seconds = scene.launch().*part;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst" + unit] = worst * perSecond;
    state.counters["first" + unit] = scene.firstLaunch().*part * perSecond;
}

void startOnMainExecutor(benchmark::State& state)
{
    timeLaunches(state, &RestoreScene::Launch::startSeconds, 1e6, "Us");
}
BENCHMARK(startOnMainExecutor)->Iterations(launches)->UseManualTime()->Unit(benchmark::kMicrosecond);

void restoreUntilChecked(benchmark::State& state)
{
    timeLaunches(state, &RestoreScene::Launch::restoreSeconds, 1e3, "Ms");
}
BENCHMARK(restoreUntilChecked)->Iterations(launches)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

// The helper's analysis as a program of a test installation: installed as the installation's
// helper, it makes the analysis the way the helper does (the shared store, model gateway, rule
// store and relay, forwarding the store's and the usage store's change notices) and runs nothing
// else. Driven by lines on standard input:
//
//     launch              hands the analysis the rules in force and launches it now, then
//                         prints "launched"
//     segment <path>      hands the analysis a finished segment, then prints "segment finished"
//     idle                prints "idle" once no batch, waiting segment, fire or launch is left
//
// It prints "ready" once it has started. At the end of its input it lets the relay's posts reach
// the bus, then exits.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility> // before co_spawn.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/DataAtRest.hpp"
#include "QuorvelHelper/Analysis/HelperAnalysis.hpp"

using namespace quorvel;

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

bool isIdle(const ContextAnalyzer::State& state)
{
    return state.queue.empty() && state.waiting.empty() && state.fires.empty() && state.holding.empty()
        && !state.working && !state.launchPending;
}

boost::asio::awaitable<void> reportIdle(std::shared_ptr<ContextAnalyzer> analyzer)
{
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    while (!isIdle(co_await analyzer->state())) {
        timer.expires_after(std::chrono::milliseconds(50));
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
    say("idle");
}

boost::asio::awaitable<void> launch(std::shared_ptr<ContextAnalyzer> analyzer)
{
    auto rules = RuleStore::shared()->rules();
    co_await analyzer->setRules(std::move(rules));
    const Date now = Runtime::shared().clock()->now();
    co_await analyzer->launch(now);
    say("launched");
}

boost::asio::awaitable<void> finishSegment(std::shared_ptr<ContextAnalyzer> analyzer, std::string path)
{
    co_await analyzer->segmentFinished(std::move(path));
    say("segment finished");
}

void perform(const std::shared_ptr<ContextAnalyzer>& analyzer, const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "launch") {
        boost::asio::co_spawn(MainExecutor::get(), launch(analyzer), boost::asio::detached);
    } else if (verb == "segment") {
        std::string path;
        std::getline(words >> std::ws, path);
        boost::asio::co_spawn(MainExecutor::get(), finishSegment(analyzer, path), boost::asio::detached);
    } else if (verb == "idle") {
        boost::asio::co_spawn(MainExecutor::get(), reportIdle(analyzer), boost::asio::detached);
    } else {
        say("error unknown line " + line);
    }
}

} // namespace

int main()
{
    applyPrivateUmask();
    Log::setDefaultSubsystem(AppChannel::baseIdentifier());
    AppChannel::addPeerSuite();
    auto& loop = MainExecutor::defaultContext();
    auto guard = boost::asio::make_work_guard(loop);

    const auto relay = ProcessRelay::shared();
    relay->forward({ "ContextStoreDidChange", "ModelUsageStoreDidRecord" });
    const auto analyzer = makeHelperAnalyzer(nullptr);
    say("ready");

    std::thread input([&] {
        for (std::string line; std::getline(std::cin, line);)
            boost::asio::post(loop, [&analyzer, line] { perform(analyzer, line); });
        boost::asio::co_spawn(
            MainExecutor::get(),
            [&]() -> boost::asio::awaitable<void> {
                // The second round trip returns after everything posted before the first.
                co_await relay->flush();
                co_await relay->flush();
                guard.reset();
                loop.stop();
            },
            boost::asio::detached);
    });
    loop.run();
    input.join();
    // The process-wide services are not torn down one by one, as the helper does not either.
    std::fflush(nullptr);
    ::_exit(0);
}

// One program of a test installation, for the relay tests: the tests copy it into an
// installation's bin/ folders as the app, the MCP server and the helper, and drive it by lines on
// standard input. It runs the real ProcessRelay::shared() of the program it stands for.
//
//     handle <command>            print "command <command> <payload or -> <seconds>" on receipt
//     forward <name>...           relay these local notifications
//     observe <name>              print "notification <name> <object or ->" for each local post
//     notify <name>               post that local notification (no object)
//     sync                        start the settings sync
//     post <command> [payload]    post now
//     write <count>               write that many settings at once, then print "wrote <seconds>"
//     flush                       let the bus settle, then print "flushed"
//     fail <rule> [failure]       set (or without a failure clear) the rule's model failure in the
//                                 program's connections store
//     failures                    read the helper's failure texts again and print
//                                 "failures <rule>=<text>|<rule>=<text>..."
//
// Seconds are CLOCK_MONOTONIC, comparable between processes. It prints "ready <channel>" once it
// hears the channel, and ends at the end of its input.

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

using namespace quorvel;

namespace {

double monotonicSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

std::vector<NotificationObserver> observers; // kept to the end of the process

boost::asio::awaitable<void> settle(std::shared_ptr<ProcessRelay> relay, std::string reply)
{
    // Two round trips: the second returns after the look-up of any sender heard in the first.
    co_await relay->flush();
    co_await relay->flush();
    say(reply);
}

void perform(const std::string& line)
{
    auto relay = ProcessRelay::shared();
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    const auto command = [&] {
        std::string raw;
        words >> raw;
        const auto parsed = ProcessRelay::command(raw);
        if (!parsed)
            throw std::runtime_error("unknown command " + raw);
        return *parsed;
    };
    if (verb == "handle") {
        const auto handled = command();
        relay->setHandler(handled, [handled](const std::optional<std::string>& payload) {
            say("command " + std::string(ProcessRelay::rawValue(handled)) + " " + payload.value_or("-") + " "
                + std::to_string(monotonicSeconds()));
        });
    } else if (verb == "forward") {
        std::vector<std::string> names;
        for (std::string name; words >> name;)
            names.push_back(name);
        relay->forward(names);
    } else if (verb == "observe") {
        std::string name;
        words >> name;
        observers.push_back(NotificationCenter::shared()->addObserver(
            name, MainExecutor::get(), [name](const Notification& notification) {
                say("notification " + name + " " + notification.object.value_or("-"));
            }));
    } else if (verb == "notify") {
        std::string name;
        words >> name;
        NotificationCenter::shared()->post(name);
    } else if (verb == "sync") {
        relay->startSettingsSync();
    } else if (verb == "post") {
        const auto posted = command();
        std::string payload;
        if (words >> payload)
            relay->post(posted, payload);
        else
            relay->post(posted);
    } else if (verb == "write") {
        int count = 0;
        words >> count;
        static int written = 0;
        for (int i = 0; i < count; ++i)
            UserDefaults::standard()->set("probeValue", ++written);
        say("wrote " + std::to_string(monotonicSeconds()));
    } else if (verb == "fail") {
        std::string rule;
        std::string raw;
        words >> rule >> raw;
        std::optional<ModelFailure> failure;
        for (int code = 0; !raw.empty() && code <= static_cast<int>(ModelFailure::Code::codexFailed); ++code) {
            if (rawValue(static_cast<ModelFailure::Code>(code)) == raw)
                failure = ModelFailure(static_cast<ModelFailure::Code>(code));
        }
        if (!raw.empty() && !failure)
            throw std::runtime_error("unknown failure " + raw);
        sharedModelConnections()->setFailure(failure, rule);
    } else if (verb == "failures") {
        const auto connections = sharedModelConnections();
        connections->loadHelperFailures();
        std::string text;
        for (const auto& [rule, message] : connections->helperFailureMessages())
            text += (text.empty() ? "" : "|") + rule + "=" + message;
        say("failures " + text);
    } else if (verb == "flush") {
        boost::asio::co_spawn(MainExecutor::get(), settle(relay, "flushed"), boost::asio::detached);
    } else {
        throw std::runtime_error("unknown line " + line);
    }
}

} // namespace

int main()
{
    applyPrivateUmask();
    AppChannel::addPeerSuite();
    auto& loop = MainExecutor::defaultContext();
    auto guard = boost::asio::make_work_guard(loop);
    boost::asio::co_spawn(MainExecutor::get(), settle(ProcessRelay::shared(), "ready " + ProcessRelay::channelName()),
        boost::asio::detached);

    std::thread input([&] {
        for (std::string line; std::getline(std::cin, line);)
            boost::asio::post(loop, [line] {
                try {
                    perform(line);
                } catch (const std::exception& error) {
                    say(std::string("error ") + error.what());
                }
            });
        boost::asio::post(loop, [&] {
            guard.reset();
            loop.stop();
        });
    });
    loop.run();
    input.join();
    // Like the programs it stands for, it ends without taking its process-wide services down one by
    // one: no order among them is defined, and a reply still waiting on the bus holds the relay,
    // whose connection would outlive the runtime it reads from.
    std::cout.flush();
    ::_exit(0);
}

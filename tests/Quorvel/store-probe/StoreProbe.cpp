// Another program of a test installation for the day model's tests: it adds one activity to a
// store file through its own store and relay, as the helper would, and prints "added" once the
// relay has sent the change; it ends at the next line on its standard input.
//
//     quorvel-store-probe <store file> <activity id> <context id> <start> <end>   (Unix seconds)

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/DataAtRest.hpp"

#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

using namespace quorvel;

namespace {

struct Activity {
    std::int64_t id = 0;
    std::int64_t contextID = 0;
    double start = 0;
    double end = 0;
};

boost::asio::awaitable<void> add(
    std::shared_ptr<ContextStore> store, std::shared_ptr<ProcessRelay> relay, Activity activity)
{
    co_await relay->flush(); // the relay is heard on its channel
    store->withConnection([&](SQLiteConnection& db) {
        db.transaction([&](SQLiteConnection::Transaction& transaction) {
            db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
                   "prompt_version) VALUES (?, 1, ?, ?, 'App', 'Added elsewhere', '[]', ?, NULL, 22)",
                { activity.id, SQLiteValues::seconds(Date(activity.start)), SQLiteValues::seconds(Date(activity.end)),
                    activity.contextID });
            transaction.markChanged();
        });
    });
    co_await relay->flush();
    co_await relay->flush();
    std::cout << "added" << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: quorvel-store-probe <store file> <activity id> <context id> <start> <end>\n";
        return 2;
    }
    applyPrivateUmask();
    const Activity activity { std::stoll(argv[2]), std::stoll(argv[3]), std::stod(argv[4]), std::stod(argv[5]) };
    auto relay = ProcessRelay::shared();
    relay->forward({ ContextStore::didChangeNotification });
    auto store
        = ContextStore::open(argv[1], [](const std::string&) -> std::optional<std::string> { return std::nullopt; });

    auto& loop = MainExecutor::defaultContext();
    auto guard = boost::asio::make_work_guard(loop);
    int status = 0;
    boost::asio::co_spawn(MainExecutor::get(), add(store, relay, activity), [&](std::exception_ptr error) {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                std::cout << "error " << failure.what() << std::endl;
            }
            status = 1;
        }
        guard.reset();
        loop.stop();
    });
    loop.run();
    // The receivers look this process up when its message arrives: stay until told to go.
    std::string line;
    std::getline(std::cin, line);
    // The runtime's threads may still be delivering to the main loop: end without running the
    // destructors of the statics they use.
    std::cout.flush();
    std::_Exit(status);
}

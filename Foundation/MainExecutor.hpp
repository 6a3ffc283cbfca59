#pragma once

#include "Foundation/Executor.hpp"
#include "Foundation/PostingExecutor.hpp"

namespace boost::asio {
class io_context;
}

namespace quorvel {

// The main actor's executor: the thread that owns the user interface in the windowed programs,
// the main loop in the MCP server and in tests.
//
//     // quorvel-mcp's main(), and tests that want the main actor:
//     auto& loop = MainExecutor::defaultContext();
//     ... start work on MainExecutor::get() ...
//     loop.run();
//
//     // a windowed program, first thing in main():
//     MainExecutor::bind([app](MoveOnlyFunction<void()> work) {
//         QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
//     });
//
//     // anywhere, from a coroutine:
//     co_await callOn(MainExecutor::get(), [&] { model.apply(day); });
class MainExecutor {
public:
    // The main executor: the bound event loop's, or else defaultContext()'s.
    static Executor get();

    // An io_context the program runs on its main thread when no event loop is bound.
    static boost::asio::io_context& defaultContext();

    // Makes the main executor hand its work to `poster` (see PostingExecutor). Call once, before
    // anything has asked for the main executor; throws std::logic_error otherwise, since work
    // sent to the earlier executor would never run.
    static void bind(PostingExecutor::Poster poster);
};

} // namespace quorvel

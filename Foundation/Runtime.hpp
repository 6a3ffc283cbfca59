#pragma once

#include <memory>
#include <string_view>

#include "Foundation/Executor.hpp"

namespace quorvel {

class Clock;

// The process's async runtime: one io_context run by a few threads (timers, sockets, coroutine
// steps), a worker pool for blocking calls, threads of their own for long-running kinds of work,
// and the system clock. Every thread it starts carries a name ("io", "worker", or the one asked
// for), which top, ps -L and profiles show.
//
//     Runtime& runtime = Runtime::shared();
//     Actor analysis{runtime.executor()};                 // an actor serial over the io threads
//     Actor recorder{runtime.threadExecutor("capture")};  // an actor on a thread of its own
//     auto clock = runtime.clock();                        // CLOCK_BOOTTIME sleeps and timers
//     co_await runBlocking([&] { return store.load(); });  // uses runtime.workerExecutor()
//
// Never block in work on executor() or on a serial executor made from it: that stalls one of few
// threads. Blocking calls (file and database work, waiting for a child process) belong on
// workerExecutor() or on a thread of their own. The main thread is not part of the runtime (see
// MainExecutor).
class Runtime {
public:
    struct Options {
        // Zero picks 2 io threads and 4 workers, whatever the number of processors: the work is
        // mostly waiting, and every thread costs its stack and its allocator state.
        unsigned ioThreads = 0;
        unsigned workerThreads = 0;
    };

    explicit Runtime(Options options);
    Runtime() : Runtime(Options{}) {}
    // Stops the threads and destroys work that has not run; blocking calls in progress finish first.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Started on first use, stopped at process exit.
    static Runtime& shared();

    // The io_context's executor; work posted to it may run on any of its threads at once.
    Executor executor() const;
    // A new serial executor (strand) over executor(), for one actor.
    Executor makeSerialExecutor() const;
    // The worker pool for blocking calls.
    Executor workerExecutor() const;
    // One thread of its own named `name` (the system keeps 15 bytes of it), started on first use;
    // the same name gives the same thread. Work posted to it runs one at a time in order, and may
    // block it: a capture, an encoder, a judge whose steps are long.
    Executor threadExecutor(std::string_view name) const;
    // A SystemClock whose timerfds this runtime's io_context watches.
    std::shared_ptr<Clock> clock() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Names the calling thread for the system (top, ps -L, profiles); threads it starts later take
// the name with them. Longer names are cut to the 15 bytes the system keeps.
void nameThisThread(std::string_view name);

} // namespace quorvel

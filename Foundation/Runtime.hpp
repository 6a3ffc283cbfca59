#pragma once

#include <memory>

#include "Foundation/Executor.hpp"

namespace quorvel {

class Clock;

// The process's async runtime: one io_context run by a few threads (timers, sockets, coroutine
// steps), a worker pool for blocking calls, and the system clock.
//
//     Runtime& runtime = Runtime::shared();
//     Actor analysis{runtime.executor()};                 // an actor serial over the io threads
//     auto clock = runtime.clock();                        // CLOCK_BOOTTIME sleeps and timers
//     co_await runBlocking([&] { return store.load(); });  // uses runtime.workerExecutor()
//
// Never block in work on executor() or on a serial executor made from it: that stalls one of few
// threads. Blocking calls (file and database work, waiting for a child process) belong on
// workerExecutor(). The main thread is not part of the runtime (see MainExecutor).
class Runtime {
public:
    struct Options {
        // Zero picks a size from the number of processors.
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
    // A SystemClock whose timerfds this runtime's io_context watches.
    std::shared_ptr<Clock> clock() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quorvel

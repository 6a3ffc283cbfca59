#pragma once

#include <boost/asio/any_io_executor.hpp>

namespace quorvel {

// Where work runs. Every executor in the system travels as this one polymorphic type: the shared
// runtime's io_context (Runtime::executor()), serial executors for actors, the worker pool for
// blocking calls (Runtime::workerExecutor()) and the main executor (MainExecutor::get()).
//
//     boost::asio::post(executor, [] { ... });          // run a function there
//     Executor serial = makeSerialExecutor(executor);  // an actor's own queue over it
using Executor = boost::asio::any_io_executor;

// A serial executor (a Boost.Asio strand) over `base`: functions and coroutine steps posted to it
// never run at the same time and run in the order they were posted, on whichever thread of `base`.
Executor makeSerialExecutor(const Executor& base);

} // namespace quorvel

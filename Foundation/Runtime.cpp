#include "Foundation/Runtime.hpp"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "Foundation/SystemClock.hpp"

namespace quorvel {

struct Runtime::Impl {
    explicit Impl(const Options& options)
        : worker(options.workerThreads ? options.workerThreads : std::max(4u, std::thread::hardware_concurrency()))
        , keepRunning(io.get_executor())
        , clock(std::make_shared<SystemClock>(io.get_executor()))
    {
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        const unsigned ioThreads = options.ioThreads ? options.ioThreads : std::clamp(processors / 2, 2u, 4u);
        for (unsigned i = 0; i < ioThreads; ++i)
            threads.emplace_back([this] { io.run(); });
    }

    ~Impl()
    {
        keepRunning.reset();
        io.stop();
        for (auto& thread : threads)
            thread.join();
        worker.stop();
        worker.join();
    }

    boost::asio::io_context io;
    boost::asio::thread_pool worker;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keepRunning;
    std::shared_ptr<Clock> clock;
    std::vector<std::thread> threads;
};

Runtime::Runtime(Options options) : impl_(std::make_unique<Impl>(options)) {}

Runtime::~Runtime() = default;

Runtime& Runtime::shared()
{
    static Runtime runtime;
    return runtime;
}

Executor Runtime::executor() const { return impl_->io.get_executor(); }

Executor Runtime::makeSerialExecutor() const { return quorvel::makeSerialExecutor(executor()); }

Executor Runtime::workerExecutor() const { return impl_->worker.get_executor(); }

std::shared_ptr<Clock> Runtime::clock() const { return impl_->clock; }

} // namespace quorvel

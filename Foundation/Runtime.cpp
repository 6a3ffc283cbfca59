#include "Foundation/Runtime.hpp"

#include <pthread.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "Foundation/SystemClock.hpp"

namespace quorvel {
namespace {

constexpr unsigned defaultIoThreads = 2;
constexpr unsigned defaultWorkerThreads = 4;

// An io_context run by threads of one name until it is stopped.
class ThreadGroup {
public:
    ThreadGroup(std::string name, unsigned count)
        : name_(std::move(name))
    {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                nameThisThread(name_);
                io_.run();
            });
    }
    ~ThreadGroup() { stop(); }
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Work not yet begun is dropped; work in progress finishes first.
    void stop()
    {
        keepRunning_.reset();
        io_.stop();
        for (auto& thread : threads_)
            thread.join();
        threads_.clear();
    }

    Executor executor() { return io_.get_executor(); }

private:
    const std::string name_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keepRunning_ { io_.get_executor() };
    std::vector<std::thread> threads_;
};

} // namespace

void nameThisThread(std::string_view name)
{
    constexpr std::size_t kept = 15; // the system's limit, without the terminating zero
    const std::string cut(name.substr(0, kept));
    ::pthread_setname_np(::pthread_self(), cut.c_str());
}

struct Runtime::Impl {
    explicit Impl(const Options& options)
        : io("io", options.ioThreads ? options.ioThreads : defaultIoThreads)
        , worker("worker", options.workerThreads ? options.workerThreads : defaultWorkerThreads)
        , clock(std::make_shared<SystemClock>(io.executor()))
    {
    }

    // The threads of their own stop first, as their work posts to the pools, and the io threads
    // before the workers; every thread has ended before the clock goes.
    ~Impl()
    {
        {
            std::lock_guard lock(mutex);
            ownThreads.clear();
        }
        io.stop();
        worker.stop();
    }

    ThreadGroup io;
    ThreadGroup worker;
    std::shared_ptr<Clock> clock;
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ThreadGroup>, std::less<>> ownThreads; // guarded by mutex
};

Runtime::Runtime(Options options) : impl_(std::make_unique<Impl>(options)) {}

Runtime::~Runtime() = default;

Runtime& Runtime::shared()
{
    static Runtime runtime;
    return runtime;
}

Executor Runtime::executor() const { return impl_->io.executor(); }

Executor Runtime::makeSerialExecutor() const { return quorvel::makeSerialExecutor(executor()); }

Executor Runtime::workerExecutor() const { return impl_->worker.executor(); }

Executor Runtime::threadExecutor(std::string_view name) const
{
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->ownThreads.find(name);
    if (found == impl_->ownThreads.end())
        found = impl_->ownThreads.emplace(std::string(name), std::make_unique<ThreadGroup>(std::string(name), 1)).first;
    return found->second->executor();
}

std::shared_ptr<Clock> Runtime::clock() const { return impl_->clock; }

} // namespace quorvel

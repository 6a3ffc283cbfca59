#pragma once

#include <memory>
#include <utility>

#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>

#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// An Asio executor over somebody else's event loop: every function submitted to it is handed to a
// poster, which must run it later on the loop's thread, once, in the order received, and never
// inside the call. The poster is called from any thread, possibly from several at once. This is how
// the windowed programs make the Qt main thread an executor:
//
//     PostingExecutor executor([app](MoveOnlyFunction<void()> work) {
//         QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
//     });
//     boost::asio::co_spawn(executor, refreshDay(), boost::asio::detached);
//
// It satisfies what Asio's polymorphic executor (Executor) requires, so post, co_spawn and
// coroutine continuations work with it. It never runs work inline and does not count
// outstanding work. It cannot drive I/O objects (sockets, timers): those need an io_context
// executor, though a coroutine on this executor may await them. Copies compare equal.
class PostingExecutor {
public:
    using Poster = MoveOnlyFunction<void(MoveOnlyFunction<void()>)>;

    explicit PostingExecutor(Poster poster);

    template <class F>
    void execute(F&& work) const
    {
        post(MoveOnlyFunction<void()>(std::forward<F>(work)));
    }

    boost::asio::execution_context& query(boost::asio::execution::context_t) const noexcept;
    static constexpr boost::asio::execution::blocking_t query(boost::asio::execution::blocking_t) noexcept
    {
        return boost::asio::execution::blocking.never;
    }
    PostingExecutor require(boost::asio::execution::blocking_t::never_t) const noexcept { return *this; }

    bool operator==(const PostingExecutor& other) const noexcept { return shared_ == other.shared_; }

private:
    struct Shared;
    void post(MoveOnlyFunction<void()> work) const;

    std::shared_ptr<Shared> shared_;
};

} // namespace quorvel

#include "Foundation/PostingExecutor.hpp"

namespace quorvel {

struct PostingExecutor::Shared {
    explicit Shared(Poster poster) : poster(std::move(poster)) {}

    // Asio asks every executor for its execution context; this one only holds services.
    boost::asio::execution_context context;
    Poster poster;
};

PostingExecutor::PostingExecutor(Poster poster) : shared_(std::make_shared<Shared>(std::move(poster))) {}

boost::asio::execution_context& PostingExecutor::query(boost::asio::execution::context_t) const noexcept
{
    return shared_->context;
}

void PostingExecutor::post(MoveOnlyFunction<void()> work) const
{
    shared_->poster(std::move(work));
}

} // namespace quorvel

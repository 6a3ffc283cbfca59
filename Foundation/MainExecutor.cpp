#include "Foundation/MainExecutor.hpp"

#include <mutex>
#include <optional>
#include <stdexcept>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

struct MainBinding {
    boost::asio::io_context defaultContext;
    std::mutex mutex;
    std::optional<Executor> executor;
};

MainBinding& binding()
{
    static MainBinding instance;
    return instance;
}

} // namespace

Executor MainExecutor::get()
{
    auto& main = binding();
    std::lock_guard lock(main.mutex);
    if (!main.executor)
        main.executor = main.defaultContext.get_executor();
    return *main.executor;
}

boost::asio::io_context& MainExecutor::defaultContext() { return binding().defaultContext; }

void MainExecutor::bind(PostingExecutor::Poster poster)
{
    auto& main = binding();
    std::lock_guard lock(main.mutex);
    if (main.executor)
        throw std::logic_error("The main executor is already in use; bind it before anything asks for it");
    main.executor = PostingExecutor(std::move(poster));
}

} // namespace quorvel

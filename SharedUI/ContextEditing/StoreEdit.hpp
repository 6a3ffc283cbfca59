#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <type_traits>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

template <class F>
using StoreEditResult = std::invoke_result_t<F&, ContextStore&>;
// What an edit answers: the store operation's value, std::monostate for an operation without one.
template <class F>
using StoreEditValue = std::conditional_t<std::is_void_v<StoreEditResult<F>>, std::monostate, StoreEditResult<F>>;

// Told of a failed store call, on the caller's executor: the store's error, or none when there is
// no store.
using StoreEditFailure = std::function<void(std::optional<std::string> error)>;

// One store call for a view: fn(store) on the store's worker, continuing on the caller's executor
// with its value, or with nothing when there is no store or fn threw; `failed` (when given) hears
// of that. The user's edits report it (ContextEditServices::failure); lists that only read drop it.
template <class F>
boost::asio::awaitable<std::optional<StoreEditValue<F>>> editStore(
    std::shared_ptr<ContextStore> store, F fn, StoreEditFailure failed = {})
{
    if (!store) {
        if (failed)
            failed(std::nullopt);
        co_return std::nullopt;
    }
    std::optional<std::string> error;
    try {
        if constexpr (std::is_void_v<StoreEditResult<F>>) {
            co_await store->call(std::move(fn));
            co_return std::monostate {};
        } else {
            co_return co_await store->call(std::move(fn));
        }
    } catch (const std::exception& thrown) {
        error = thrown.what();
    }
    if (failed)
        failed(std::move(error));
    co_return std::nullopt;
}

} // namespace quorvel

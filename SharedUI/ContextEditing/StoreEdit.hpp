#pragma once

#include <exception>
#include <memory>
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

// One user edit: fn(store) on the store's worker, continuing on the caller's executor with its
// value, or with nothing when there is no store or fn threw. The failure is dropped on purpose:
// edits started from menus and buttons fail silently, and sheets show their own text.
template <class F>
boost::asio::awaitable<std::optional<StoreEditValue<F>>> editStore(std::shared_ptr<ContextStore> store, F fn)
{
    if (!store)
        co_return std::nullopt;
    try {
        if constexpr (std::is_void_v<StoreEditResult<F>>) {
            co_await store->call(std::move(fn));
            co_return std::monostate {};
        } else {
            co_return co_await store->call(std::move(fn));
        }
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace quorvel

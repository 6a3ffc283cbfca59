#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include <type_traits>
#include <variant>

#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

boost::asio::awaitable<void> ContextRegistrar::syncJudgmentBoundary(const Connection& connection, ContextStore& store)
{
    const auto self = shared_from_this();
    struct Boundaries {
        std::int64_t current;
        std::optional<std::int64_t> registered;
    };
    auto readBoundaries = [](ContextStore& store) {
        const auto current = store.currentJudgmentBoundary();
        return Boundaries { current, store.registeredJudgmentBoundary() };
    };
    const auto boundaries = co_await store.call(std::move(readBoundaries));
    const auto change = Registration::JudgmentBoundaryChange::between(boundaries.registered, boundaries.current);

    if (const auto* deletion = std::get_if<Registration::JudgmentBoundaryChange::DeleteBefore>(&change.value)) {
        checkGeneration(connection);
        std::string method = "DELETE";
        std::string path = "quick-judgments";
        std::vector<AccountClient::QueryItem> query { { "before", std::to_string(deletion->boundary * 1000) } };
        std::optional<AccountClient::Body> body;
        std::string token = connection.token;
        std::vector<long> accepting; // only 2xx
        co_await connection.client.request(
            std::move(method), std::move(path), std::move(query), std::move(body), std::move(token), std::move(accepting));
        auto remember = [boundary = deletion->boundary](ContextStore& store) {
            store.setRegisteredJudgmentBoundary(boundary);
        };
        co_await store.call(std::move(remember));
    } else if (const auto* restore = std::get_if<Registration::JudgmentBoundaryChange::Restore>(&change.value)) {
        // The judgments between the new and the old boundary go up again with the next pass.
        auto requeue = [from = restore->from, before = restore->before](ContextStore& store) {
            store.enqueueJudgments(from, before);
            store.setRegisteredJudgmentBoundary(from);
        };
        co_await store.call(std::move(requeue));
    }
}

} // namespace quorvel

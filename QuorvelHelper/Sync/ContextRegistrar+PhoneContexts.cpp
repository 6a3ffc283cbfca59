#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include "AppSupport/Usage/UsageReporter.hpp"
#include "ContextCore/Sync/MobileContext.hpp"
#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

boost::asio::awaitable<void> ContextRegistrar::importPhoneContexts(const Connection& connection, ContextStore& store)
{
    const auto self = shared_from_this();
    std::string path = "mobile-contexts";
    const auto body = co_await fetchPhoneRequests(connection, std::move(path), false);
    const auto decoded = decodedPhoneBody([&] { return MobileContext::decode(textOf(*body), connection.cipher); });

    int created = 0;
    if (!decoded.contexts.empty()) {
        auto import = [&contexts = decoded.contexts](ContextStore& store) { return store.importMobileContexts(contexts); };
        created = co_await store.call(std::move(import));
    }
    if (environment_.usage) {
        for (int count = 0; count < created; ++count)
            environment_.usage->track(UsageEvent::ContextCreated { UsageEvent::CreateSource::iphone });
    }
    // A name this key cannot read: this Mac's context of that id replaces it, or its deletion.
    for (const auto id : decoded.unopenable) {
        auto enqueue = [id](ContextStore& store) { store.enqueueRegistration(Registration::Kind::context, id); };
        co_await store.call(std::move(enqueue));
    }
}

} // namespace quorvel

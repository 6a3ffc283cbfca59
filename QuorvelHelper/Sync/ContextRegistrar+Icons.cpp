#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include "AccountCore/AccountFailure.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/CancellationToken.hpp"
#include "QuorvelHelper/Sync/AppSiteIconRenderer.hpp"

namespace quorvel {
namespace {

std::optional<Bytes> renderIcon(AppSiteIconRenderer* renderer, const ContextStore::PendingIcon& icon)
{
    if (!renderer)
        return std::nullopt;
    if (icon.kind == Registration::AppSite::Kind::app)
        return renderer->appIconPNG(icon.key);
    return icon.icon ? renderer->siteIconPNG(*icon.icon) : std::nullopt;
}

} // namespace

boost::asio::awaitable<void> ContextRegistrar::uploadIcons(
    const Connection& connection, ContextStore& store, std::set<Registration::AppSiteKey>& skip)
{
    const auto self = shared_from_this();
    auto readPending = [](ContextStore& store) { return store.pendingIconUploads(); };
    const auto pending = co_await store.call(std::move(readPending));

    for (const auto& icon : pending) {
        Registration::AppSiteKey key { icon.kind, icon.key };
        if (skip.contains(key))
            continue;
        // A picture missing or unreadable now may come later (a favicon fetched meanwhile).
        const auto png = renderIcon(environment_.icons.get(), icon);
        if (!png) {
            skip.insert(std::move(key));
            continue;
        }
        const Registration::IconUpload upload(icon.kind, icon.key, *png, connection.cipher);
        checkGeneration(connection);
        try {
            std::string method = "PUT";
            std::string path = upload.path;
            std::optional<AccountClient::Body> body(
                AccountClient::Body { textOf(upload.body), std::string(Registration::IconUpload::contentType) });
            std::vector<AccountClient::QueryItem> query;
            std::string token = connection.token;
            std::vector<long> accepting; // only 2xx
            co_await connection.client.request(
                std::move(method), std::move(path), std::move(query), std::move(body), std::move(token), std::move(accepting));
            auto markUploaded = [kind = icon.kind, name = icon.key](ContextStore& store) {
                store.markIconUploaded(kind, name);
            };
            co_await store.call(std::move(markUploaded));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& failure) {
            // The session is gone: no other icon would go through either.
            if (const auto* account = dynamic_cast<const AccountFailure*>(&failure);
                account && account->code() == AccountFailure::Code::unauthorized)
                throw;
            skip.insert(std::move(key));
            log_.error(std::string("아이콘 등록 실패: ") + failure.what());
        }
    }
}

} // namespace quorvel

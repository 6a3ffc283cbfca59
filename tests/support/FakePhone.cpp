#include "tests/support/FakePhone.hpp"

#include <memory>
#include <utility> // before the Boost headers (Boost 1.74)

#include <boost/asio/io_context.hpp>

#include "AccountCore/AccountClient.hpp"
#include "ContextCore/Sync/PairingSecret.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

FakePhone::FakePhone(FakeAccountServer& server, ByteView syncKey)
    : server_(server)
    , cipher_(syncKey)
{
}

FakePhone FakePhone::paired(FakeAccountServer& server, std::string_view pairingCode)
{
    const auto secret = PairingSecret::fromQRString(pairingCode);
    const AccountClient client(*Url::parse(server.baseURL()),
        std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} }));
    boost::asio::io_context context;
    std::string lookup = secret.lookup();
    auto redemption = runUntilDone(context, client.redeemPairing(std::move(lookup)), std::chrono::seconds(30));
    if (!redemption)
        throw std::runtime_error("The server knows no pairing of this code");
    return FakePhone(server, secret.unwrap(redemption->wrappedKey));
}

void FakePhone::append(const std::string& path, const std::string& member, Json request)
{
    Json list = Json { { member, Json::array() } };
    if (const auto stored = server_.stored(path))
        list = parseJson(*stored);
    list.at(member).push_back(std::move(request));
    server_.store(path, canonicalJson(list));
}

void FakePhone::changeContext(
    std::int64_t contextId, std::optional<std::string> status, std::optional<bool> pinned, std::int64_t requestedAt)
{
    Json change { { "contextId", contextId }, { "requestedAt", requestedAt } };
    if (status)
        change["status"] = *status;
    if (pinned)
        change["pinned"] = *pinned;
    append("mobile-context-changes", "changes", std::move(change));
}

void FakePhone::changeNote(std::int64_t noteId, std::int64_t contextId, const std::string& kind,
    const std::optional<std::string>& text, std::optional<std::int64_t> createdAt, std::int64_t requestedAt,
    const SyncCipher* sealedWith)
{
    Json change { { "noteId", noteId }, { "contextId", contextId }, { "kind", kind }, { "requestedAt", requestedAt } };
    if (text)
        change["text"] = (sealedWith ? *sealedWith : cipher_).seal(*text, SyncCipher::Field::noteText);
    if (createdAt)
        change["createdAt"] = *createdAt;
    append("mobile-note-changes", "changes", std::move(change));
}

void FakePhone::switchFlow(bool on, std::int64_t requestedAt)
{
    server_.store("mobile-flow-change", canonicalJson(Json { { "change", { { "on", on }, { "requestedAt", requestedAt } } } }));
}

void FakePhone::createContext(std::int64_t id, const std::string& name, const std::string& productivity,
    std::int64_t createdAt, std::optional<std::int64_t> projectId, bool projectSetByUser, const SyncCipher* sealedWith)
{
    Json context { { "id", id }, { "name", (sealedWith ? *sealedWith : cipher_).seal(name, SyncCipher::Field::contextName) },
        { "productivity", productivity }, { "createdAt", createdAt }, { "projectSetByUser", projectSetByUser } };
    if (projectId)
        context["projectId"] = *projectId;
    append("mobile-contexts", "contexts", std::move(context));
}

void FakePhone::open(Json& value) const
{
    if (value.is_string()) {
        if (const auto& text = value.get_ref<const std::string&>(); text.starts_with(SyncCipher::textPrefix))
            value = cipher_.open(text);
    } else if (value.is_structured()) {
        for (auto& element : value)
            open(element);
    }
}

std::optional<Json> FakePhone::record(const std::string& path) const
{
    const auto stored = server_.stored(path);
    if (!stored)
        return std::nullopt;
    try {
        Json record = parseJson(*stored);
        open(record);
        return record;
    } catch (const CipherFailure&) {
        return std::nullopt;
    }
}

std::string FakePhone::iconPath(Registration::AppSite::Kind kind, std::string_view key) const
{
    // The key sealed as the Mac seals it, so the same key always names the same path.
    const Bytes none;
    return Registration::IconUpload(kind, key, none, cipher_).path;
}

std::optional<Bytes> FakePhone::icon(Registration::AppSite::Kind kind, std::string_view key) const
{
    const auto stored = server_.stored(iconPath(kind, key));
    if (!stored)
        return std::nullopt;
    try {
        return cipher_.openData(byteView(*stored));
    } catch (const CipherFailure&) {
        return std::nullopt;
    }
}

} // namespace quorvel::test

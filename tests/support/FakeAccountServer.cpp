#include "tests/support/FakeAccountServer.hpp"

#include <algorithm>

#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"

namespace quorvel::test {
namespace {

using Response = LoopbackHttpServer::Response;

constexpr std::size_t minimumPasswordLength = 8;

Response failure(int status, const std::string& code)
{
    return Response::json(status, canonicalJson(Json { { "code", code }, { "message", code } }));
}

Response success(const Json& body = Json { { "success", true } })
{
    return Response::json(200, canonicalJson(body));
}

std::map<std::string, std::string> queryOf(std::string_view query)
{
    std::map<std::string, std::string> items;
    while (!query.empty()) {
        const auto end = std::min(query.find('&'), query.size());
        const auto item = query.substr(0, end);
        const auto equals = item.find('=');
        items[Url::percentDecoded(item.substr(0, equals))] = equals == std::string_view::npos ? "" : Url::percentDecoded(item.substr(equals + 1));
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return items;
}

std::optional<Json> jsonObject(const std::string& body)
{
    try {
        Json json = parseJson(body);
        if (json.is_object())
            return json;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

std::optional<std::string> stringMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() ? jsonString(*found) : std::nullopt;
}

// The phone's pending requests of one kind, listed under one path as {"changes": [...]}; the
// helper deletes each by its id (the path's last segment) and its "requestedAt".
struct PhoneRequestList {
    std::string_view path;
    std::string_view idKey;
};
constexpr PhoneRequestList phoneRequestLists[] { { "mobile-context-changes", "contextId" },
    { "mobile-note-changes", "noteId" } };

// Whether the JSON object holds the integer that `value` writes in decimal under `key`.
bool hasDecimal(const Json& object, std::string_view key, std::string_view value)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() && std::to_string(found->get<std::int64_t>()) == value;
}

} // namespace

struct FakeAccountServer::State {
    struct Account {
        std::optional<std::string> password;
        bool verified = true;
        std::set<std::string> providers;
    };
    struct Identity {
        std::string provider;
        std::string email;
    };

    mutable std::mutex mutex;
    std::map<std::string, Account> accounts;
    std::map<std::string, std::string> tokens; // token -> e-mail
    std::map<std::string, std::string> codes; // e-mail -> last code
    std::map<std::string, Identity> identities; // identity token -> provider and e-mail
    std::vector<Pairing> pairings;
    std::map<std::string, std::string> records;
    std::map<std::pair<std::string, std::string>, std::deque<Response>> scripts;
    std::map<std::pair<std::string, std::string>, std::deque<std::shared_future<void>>> holds;
    int nextCode = 314159;

    std::string issueToken(const std::string& email)
    {
        std::string token = base64UrlEncode(randomBytes(24));
        tokens[token] = email;
        return token;
    }

    std::string sendCode(const std::string& email)
    {
        auto code = std::to_string(nextCode++ % 1000000);
        code.insert(0, 6 - std::min<std::size_t>(code.size(), 6), '0');
        codes[email] = code;
        return code;
    }

    Response sessionOf(const std::string& email)
    {
        const std::string token = issueToken(email);
        auto response = success(Json { { "token", token }, { "user", { { "email", email } } } });
        response.headers.emplace_back("Set-Auth-Token", token);
        response.headers.emplace_back("Set-Cookie", "session=" + token + "; Path=/; Secure; HttpOnly");
        return response;
    }

    // The e-mail of the request's session, if it carries a token this server issued.
    std::optional<std::string> signedIn(const Request& request) const
    {
        const auto header = request.header("Authorization");
        if (!header || !header->starts_with("Bearer "))
            return std::nullopt;
        const auto found = tokens.find(header->substr(7));
        return found != tokens.end() ? std::optional(found->second) : std::nullopt;
    }

    void endSessions(const std::string& email)
    {
        std::erase_if(tokens, [&](const auto& entry) { return entry.second == email; });
    }

    Response authentication(const std::string& route, const Json& body, const Request& request);
    Response pairing(const std::string& route, const Json& body, const std::string& email,
        const std::map<std::string, std::string>& query);
    Response record(const std::string& method, const std::string& path, const Request& request,
        const std::map<std::string, std::string>& query);
};

FakeAccountServer::Response FakeAccountServer::State::authentication(
    const std::string& route, const Json& body, const Request& request)
{
    const auto email = stringMember(body, "email").value_or("");
    const auto password = stringMember(body, "password");
    const auto code = stringMember(body, "otp");
    const auto account = accounts.find(email);

    if (route == "sign-up/email") {
        if (email.find('@') == std::string::npos)
            return failure(400, "INVALID_EMAIL");
        if (!password || !body.contains("name"))
            return failure(400, "VALIDATION_ERROR");
        if (account != accounts.end())
            return failure(422, "USER_ALREADY_EXISTS");
        if (password->size() < minimumPasswordLength)
            return failure(400, "PASSWORD_TOO_SHORT");
        accounts[email] = Account { *password, false, {} };
        sendCode(email);
        return success(Json { { "token", nullptr }, { "user", { { "email", email } } } });
    }
    if (route == "sign-in/email") {
        if (account == accounts.end() || !password || account->second.password != *password)
            return failure(401, "INVALID_EMAIL_OR_PASSWORD");
        if (!account->second.verified) {
            sendCode(email);
            return failure(403, "EMAIL_NOT_VERIFIED");
        }
        return sessionOf(email);
    }
    if (route == "email-otp/verify-email") {
        if (account == accounts.end() || !code || codes[email] != *code)
            return failure(400, "INVALID_OTP");
        codes.erase(email);
        account->second.verified = true;
        return sessionOf(email);
    }
    if (route == "email-otp/send-verification-otp" || route == "email-otp/request-password-reset") {
        if (account != accounts.end())
            sendCode(email);
        return success();
    }
    if (route == "email-otp/check-verification-otp") {
        if (account == accounts.end() || !code || codes[email] != *code)
            return failure(400, "INVALID_OTP");
        return success();
    }
    if (route == "email-otp/reset-password") {
        if (account == accounts.end() || !code || codes[email] != *code)
            return failure(400, "INVALID_OTP");
        if (!password || password->size() < minimumPasswordLength)
            return failure(400, "PASSWORD_TOO_SHORT");
        codes.erase(email);
        account->second.password = *password;
        endSessions(email);
        return success();
    }

    const auto provider = stringMember(body, "provider");
    const auto idToken = body.contains("idToken") && body["idToken"].is_object()
        ? stringMember(body["idToken"], "token")
        : std::nullopt;
    const auto identity = idToken ? identities.find(*idToken) : identities.end();
    const bool identityMatches = provider && identity != identities.end() && identity->second.provider == *provider
        && body["idToken"].contains("nonce");
    if (route == "sign-in/social") {
        if (!identityMatches)
            return failure(401, "INVALID_TOKEN");
        accounts[identity->second.email].providers.insert(*provider);
        return sessionOf(identity->second.email);
    }

    const auto signedInEmail = signedIn(request);
    if (!signedInEmail)
        return failure(401, "UNAUTHORIZED");
    auto& own = accounts[*signedInEmail];
    if (route == "get-session")
        return success(Json { { "session", { { "userEmail", *signedInEmail } } }, { "user", { { "email", *signedInEmail } } } });
    if (route == "list-accounts") {
        Json entries = Json::array();
        if (own.password)
            entries.push_back({ { "providerId", "credential" } });
        for (const auto& linked : own.providers)
            entries.push_back({ { "providerId", linked } });
        return Response::json(200, canonicalJson(entries));
    }
    if (route == "sign-out") {
        tokens.erase(request.header("Authorization")->substr(7));
        return success();
    }
    if (route == "delete-user") {
        if (provider) {
            if (!identityMatches || identity->second.email != *signedInEmail)
                return failure(400, "INVALID_TOKEN");
        } else if (!password || own.password != *password) {
            return failure(400, "INVALID_PASSWORD");
        }
        const std::string deleted = *signedInEmail;
        accounts.erase(deleted);
        endSessions(deleted);
        return success();
    }
    return failure(404, "NOT_FOUND");
}

FakeAccountServer::Response FakeAccountServer::State::pairing(const std::string& route, const Json& body,
    const std::string& email, const std::map<std::string, std::string>& query)
{
    if (route == "pairings") {
        Pairing created { Uuid::random().text(), email, stringMember(body, "lookupHash").value_or(""),
            stringMember(body, "wrappedKey").value_or(""), stringMember(body, "keyId").value_or(""), "waiting" };
        if (created.lookupHash.empty() || created.wrappedKey.empty() || created.keyId.empty())
            return failure(400, "VALIDATION_ERROR");
        pairings.push_back(created);
        return success(Json { { "id", created.id }, { "expiresAt", 0 } });
    }
    if (route == "paired-devices") {
        const auto keyId = query.find("keyId");
        const bool connected = keyId != query.end() && std::ranges::any_of(pairings, [&](const Pairing& pairing) {
            return pairing.email == email && pairing.keyId == keyId->second && pairing.status == "redeemed";
        });
        return success(Json { { "connected", connected } });
    }
    const std::string id = Url::percentDecoded(route.substr(std::string_view("pairings/").size()));
    for (const auto& known : pairings) {
        if (known.id == id && known.email == email)
            return success(Json { { "status", known.status } });
    }
    return failure(404, "NOT_FOUND");
}

FakeAccountServer::Response FakeAccountServer::State::record(const std::string& method, const std::string& path,
    const Request& request, const std::map<std::string, std::string>& query)
{
    if (method == "PUT" || method == "POST") {
        records[path] = request.body;
        return success();
    }
    if (method == "DELETE") {
        const auto requestedAt = query.contains("requestedAt") ? query.at("requestedAt") : "";
        for (const auto& list : phoneRequestLists) {
            const std::string prefix = std::string(list.path) + "/";
            if (!path.starts_with(prefix))
                continue;
            const auto found = records.find(std::string(list.path));
            if (auto stored = found != records.end() ? jsonObject(found->second) : std::nullopt;
                stored && stored->contains("changes") && stored->at("changes").is_array()) {
                auto& changes = stored->at("changes");
                const std::string id = path.substr(prefix.size());
                changes.erase(std::remove_if(changes.begin(), changes.end(),
                                  [&](const Json& change) {
                                      return hasDecimal(change, list.idKey, id)
                                          && hasDecimal(change, "requestedAt", requestedAt);
                                  }),
                    changes.end());
                found->second = canonicalJson(*stored);
            }
            return success();
        }
        if (path == "mobile-flow-change") {
            // A newer request than the one deleted stays.
            const auto found = records.find(path);
            const auto stored = found != records.end() ? jsonObject(found->second) : std::nullopt;
            if (stored && stored->contains("change") && stored->at("change").is_object()
                && hasDecimal(stored->at("change"), "requestedAt", requestedAt))
                records.erase(found);
            return success();
        }
        if (path == "sync-data")
            records.clear();
        std::erase_if(records, [&](const auto& entry) {
            return entry.first == path || entry.first.starts_with(path + "/");
        });
        return success();
    }
    if (path == "contexts" && query.contains("status")) {
        Json open = Json::array();
        for (const auto& [stored, body] : records) {
            if (stored.starts_with("contexts/") && stored.find('/', 9) == std::string::npos)
                open.push_back(jsonObject(body).value_or(Json(body)));
        }
        return Response::json(200, canonicalJson(open));
    }
    const auto found = records.find(path);
    if (found != records.end())
        return Response::json(200, found->second);
    // Lists the phone has left nothing in are empty; a missing note or flow request is 404.
    if (path == "mobile-context-changes")
        return success(Json { { "changes", Json::array() } });
    if (path == "mobile-contexts")
        return success(Json { { "contexts", Json::array() } });
    return failure(404, "NOT_FOUND");
}

FakeAccountServer::FakeAccountServer(const std::filesystem::path& folder, std::string basePath)
    : authority_(folder / "account-server-authority.pem")
    , basePath_(std::move(basePath))
    , state_(std::make_unique<State>())
{
    server_ = std::make_unique<LoopbackHttpServer>(authority_.issue({ "127.0.0.1" }));
    server_->setHandler([this](const Request& request) { return answer(request); });
}

FakeAccountServer::~FakeAccountServer() = default;

std::string FakeAccountServer::baseURL() const { return server_->url(basePath_); }

const std::filesystem::path& FakeAccountServer::certificateAuthorities() const { return authority_.file(); }

std::uint16_t FakeAccountServer::port() const { return server_->port(); }

FakeAccountServer::Response FakeAccountServer::answer(const Request& request)
{
    auto response = ownAnswer(request);
    const auto path = request.target.substr(0, std::min(request.target.find('?'), request.target.size()));
    std::lock_guard lock(state_->mutex);
    if (path.starts_with(basePath_ + "/")) {
        if (auto hold = state_->holds.find({ request.method, path.substr(basePath_.size() + 1) });
            hold != state_->holds.end() && !hold->second.empty()) {
            response.heldUntil = std::move(hold->second.front());
            hold->second.pop_front();
        }
    }
    return response;
}

FakeAccountServer::Response FakeAccountServer::ownAnswer(const Request& request)
{
    const auto queryStart = std::min(request.target.find('?'), request.target.size());
    std::string path = request.target.substr(0, queryStart);
    const auto query = queryOf(std::string_view(request.target).substr(std::min(queryStart + 1, request.target.size())));
    if (!path.starts_with(basePath_ + "/"))
        return failure(404, "NOT_FOUND");
    path.erase(0, basePath_.size() + 1);

    std::lock_guard lock(state_->mutex);
    if (auto script = state_->scripts.find({ request.method, path });
        script != state_->scripts.end() && !script->second.empty()) {
        auto response = std::move(script->second.front());
        script->second.pop_front();
        return response;
    }
    if (!path.starts_with("v1/"))
        return failure(404, "NOT_FOUND");
    const std::string route = path.substr(3);
    const Json body = jsonObject(request.body).value_or(Json::object());

    if (route.starts_with("auth/"))
        return state_->authentication(route.substr(5), body, request);
    if (route == "pairings/redeem") {
        const auto lookup = base64UrlDecode(stringMember(body, "lookup").value_or(""));
        const std::string hash = lookup ? base64UrlEncode(sha256(*lookup)) : "";
        for (auto& pairing : state_->pairings) {
            if (lookup && pairing.lookupHash == hash && pairing.status == "waiting") {
                pairing.status = "redeemed";
                auto response = state_->sessionOf(pairing.email);
                response.body = canonicalJson(Json { { "email", pairing.email }, { "wrappedKey", pairing.wrappedKey } });
                return response;
            }
        }
        return failure(404, "NOT_FOUND");
    }
    const auto email = state_->signedIn(request);
    if (!email)
        return failure(401, "UNAUTHORIZED");
    if (route == "pairings" || route == "paired-devices" || route.starts_with("pairings/"))
        return state_->pairing(route, body, *email, query);
    return state_->record(request.method, route, request, query);
}

void FakeAccountServer::addAccount(const std::string& email, const std::string& password, bool verified)
{
    std::lock_guard lock(state_->mutex);
    state_->accounts[email] = State::Account { password, verified, {} };
}

bool FakeAccountServer::hasAccount(const std::string& email) const
{
    std::lock_guard lock(state_->mutex);
    return state_->accounts.contains(email);
}

std::string FakeAccountServer::issueToken(const std::string& email)
{
    std::lock_guard lock(state_->mutex);
    return state_->issueToken(email);
}

void FakeAccountServer::revokeToken(const std::string& token)
{
    std::lock_guard lock(state_->mutex);
    state_->tokens.erase(token);
}

bool FakeAccountServer::isValidToken(const std::string& token) const
{
    std::lock_guard lock(state_->mutex);
    return state_->tokens.contains(token);
}

std::optional<std::string> FakeAccountServer::lastCode(const std::string& email) const
{
    std::lock_guard lock(state_->mutex);
    const auto found = state_->codes.find(email);
    return found != state_->codes.end() ? std::optional(found->second) : std::nullopt;
}

void FakeAccountServer::addIdentityToken(const std::string& provider, const std::string& idToken, const std::string& email)
{
    std::lock_guard lock(state_->mutex);
    state_->identities[idToken] = State::Identity { provider, email };
}

std::vector<FakeAccountServer::Pairing> FakeAccountServer::pairings() const
{
    std::lock_guard lock(state_->mutex);
    return state_->pairings;
}

void FakeAccountServer::expirePairing(const std::string& id)
{
    std::lock_guard lock(state_->mutex);
    for (auto& pairing : state_->pairings) {
        if (pairing.id == id)
            pairing.status = "expired";
    }
}

std::optional<std::string> FakeAccountServer::stored(const std::string& path) const
{
    std::lock_guard lock(state_->mutex);
    const auto found = state_->records.find(path);
    return found != state_->records.end() ? std::optional(found->second) : std::nullopt;
}

std::map<std::string, std::string> FakeAccountServer::storedRecords() const
{
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

void FakeAccountServer::store(const std::string& path, const std::string& body)
{
    std::lock_guard lock(state_->mutex);
    state_->records[path] = body;
}

void FakeAccountServer::script(const std::string& method, const std::string& path, Response response)
{
    std::lock_guard lock(state_->mutex);
    state_->scripts[{ method, path }].push_back(std::move(response));
}

void FakeAccountServer::holdNext(const std::string& method, const std::string& path, std::shared_future<void> release)
{
    std::lock_guard lock(state_->mutex);
    state_->holds[{ method, path }].push_back(std::move(release));
}

void FakeAccountServer::scriptNext(Response response) { server_->enqueue(std::move(response)); }

std::vector<FakeAccountServer::Request> FakeAccountServer::requests() const { return server_->requests(); }

bool FakeAccountServer::waitForRequests(std::size_t count) const { return server_->waitForRequests(count); }

std::vector<FakeAccountServer::Request> FakeAccountServer::abandonedRequests() const
{
    return server_->abandonedRequests();
}

} // namespace quorvel::test

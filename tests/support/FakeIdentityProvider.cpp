#include "tests/support/FakeIdentityProvider.hpp"

#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Url.hpp"

namespace quorvel::test {
namespace {

std::string encoded(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += digits[c >> 4];
            result += digits[c & 15];
        }
    }
    return result;
}

// The items of a query or form text, values decoded ("+" stays "+"); the first of a name counts.
std::map<std::string, std::string> items(std::string_view text)
{
    std::map<std::string, std::string> result;
    while (!text.empty()) {
        const auto end = text.find('&');
        const std::string_view item = text.substr(0, end);
        const auto equals = item.find('=');
        result.emplace(Url::percentDecoded(item.substr(0, equals)),
            equals == std::string_view::npos ? std::string() : Url::percentDecoded(item.substr(equals + 1)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

std::string valueOf(const std::map<std::string, std::string>& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

std::string identityToken(const std::string& audience, const std::string& nonce)
{
    const std::string header = R"({"alg":"none","typ":"JWT"})";
    const std::string claims = canonicalJson(Json { { "iss", "https://127.0.0.1" }, { "aud", audience },
        { "nonce", nonce }, { "email", "kim@example.com" } });
    return base64UrlEncode(byteView(header)) + "." + base64UrlEncode(byteView(claims)) + ".";
}

} // namespace

FakeIdentityProvider::FakeIdentityProvider(const std::filesystem::path& folder)
    : authority_(folder / "identity-provider-ca.pem")
    , server_(authority_.issue({ "127.0.0.1" }))
{
    server_.setHandler([this](const LoopbackHttpServer::Request& request) { return answer(request); });
}

std::string FakeIdentityProvider::url(std::string_view path) const
{
    return server_.url(path);
}

void FakeIdentityProvider::answerWithState(std::string state)
{
    const std::lock_guard lock(mutex_);
    stateOverride_ = std::move(state);
}

std::map<std::string, std::string> FakeIdentityProvider::lastAuthorization() const
{
    const std::lock_guard lock(mutex_);
    return lastAuthorization_;
}

Json FakeIdentityProvider::claims(std::string_view idToken)
{
    const auto first = idToken.find('.');
    const auto second = idToken.find('.', first + 1);
    const auto payload = base64UrlDecode(idToken.substr(first + 1, second - first - 1));
    return payload ? parseJson(textOf(*payload)) : Json();
}

LoopbackHttpServer::Response FakeIdentityProvider::answer(const LoopbackHttpServer::Request& request)
{
    const auto mark = request.target.find('?');
    const std::string path = request.target.substr(0, mark);
    const auto query = items(mark == std::string::npos ? std::string_view() : std::string_view(request.target).substr(mark + 1));
    const std::lock_guard lock(mutex_);
    const auto state = [&] {
        auto given = stateOverride_.value_or(valueOf(query, "state"));
        stateOverride_.reset();
        return given;
    };
    if (path == "/o/oauth2/v2/auth") {
        lastAuthorization_ = query;
        const std::string code = "4/code-" + std::to_string(codes_.size() + 1);
        codes_[code] = query;
        return LoopbackHttpServer::Response::redirect(
            302, valueOf(query, "redirect_uri") + "?state=" + encoded(state()) + "&code=" + encoded(code), "");
    }
    if (path == "/token" && request.method == "POST") {
        const auto form = items(request.body);
        const auto found = codes_.find(valueOf(form, "code"));
        if (found == codes_.end())
            return LoopbackHttpServer::Response::json(400, R"({"error": "invalid_grant"})");
        const auto& authorization = found->second;
        const std::string challenge = base64UrlEncode(sha256(byteView(valueOf(form, "code_verifier"))));
        if (challenge != valueOf(authorization, "code_challenge")
            || valueOf(form, "client_id") != valueOf(authorization, "client_id")
            || valueOf(form, "redirect_uri") != valueOf(authorization, "redirect_uri"))
            return LoopbackHttpServer::Response::json(400, R"({"error": "invalid_grant"})");
        return LoopbackHttpServer::Response::json(200,
            canonicalJson(Json { { "access_token", "ya29.a" },
                { "id_token", identityToken(valueOf(authorization, "client_id"), valueOf(authorization, "nonce")) } }));
    }
    if (path == "/auth/authorize") {
        lastAuthorization_ = query;
        return LoopbackHttpServer::Response::redirect(302,
            url("/apple/return") + "?state=" + encoded(state()) + "&id_token="
                + encoded(identityToken(valueOf(query, "client_id"), valueOf(query, "nonce"))),
            "");
    }
    if (path == "/apple/return")
        return LoopbackHttpServer::Response::redirect(302, "quorvel-apple:done?" + (mark == std::string::npos ? std::string() : request.target.substr(mark + 1)), "");
    return LoopbackHttpServer::Response::text(404, "Not found");
}

} // namespace quorvel::test

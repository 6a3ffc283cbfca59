#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Json.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestCertificateAuthority.hpp"

namespace quorvel::test {

// Google's and Apple's web sign-in for tests, over HTTPS on 127.0.0.1 with a test authority of
// its own. Google: "/o/oauth2/v2/auth" sends the browser to the request's "redirect_uri" with a
// code and the state; "/token" answers that code with an identity token when the form's
// "code_verifier" matches the "code_challenge" (S256) and its "client_id" and "redirect_uri" are
// the authorization's, else 400. Apple: "/auth/authorize" sends the browser to the return page
// "/apple/return" with the state and an identity token (in place of Apple's form post), and the
// return page forwards to "quorvel-apple:done?state=...&id_token=...". Identity tokens are
// unsigned JWTs whose claims hold "aud" (the client id) and "nonce" (as the request gave it).
class FakeIdentityProvider {
public:
    // Writes the authority's certificate into `folder`.
    explicit FakeIdentityProvider(const std::filesystem::path& folder);

    // "https://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;
    const std::filesystem::path& certificateAuthorities() const { return authority_.file(); }

    // The next authorization answers with this state instead of the request's.
    void answerWithState(std::string state);
    // The query items of the last authorization request (values decoded).
    std::map<std::string, std::string> lastAuthorization() const;

    // The claims of an identity token.
    static Json claims(std::string_view idToken);

private:
    LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);

    TestCertificateAuthority authority_;
    LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    std::optional<std::string> stateOverride_;
    std::map<std::string, std::string> lastAuthorization_;
    std::map<std::string, std::map<std::string, std::string>> codes_; // code -> its authorization
};

} // namespace quorvel::test

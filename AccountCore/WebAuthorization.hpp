#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::WebAuthorization {

// 32 random bytes as 43 characters of base64url without padding: the state, nonce and PKCE
// verifier of one web sign-in attempt.
std::string randomNonce();

// An address with these query items in this order, each name and value percent-encoded so that
// only the unreserved characters stay ("+" is written "%2B", never read as a space).
std::string urlWithQuery(std::string_view endpoint, const std::vector<std::pair<std::string, std::string>>& items);

// The value of the first query item of that name in an address; none without one. Values are
// percent-decoded; "+" stays "+".
std::optional<std::string> queryItem(std::string_view url, std::string_view name);

} // namespace quorvel::WebAuthorization

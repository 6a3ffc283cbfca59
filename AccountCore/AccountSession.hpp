#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A signed-in account: the bearer token of its session and its e-mail address. Kept in the
// secret store as the JSON object {"email": ..., "token": ...}.
struct AccountSession {
    std::string token;
    std::string email;

    // The JSON object, keys sorted.
    std::string encoded() const;
    // Reads the JSON object; both keys must be text, other keys are ignored. Throws JsonError.
    static AccountSession decode(std::string_view json);

    bool operator==(const AccountSession&) const = default;
};

} // namespace quorvel

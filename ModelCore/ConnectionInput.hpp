#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Url.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/ServerAddress.hpp"

namespace quorvel {

// The validated values of the connection form.
struct ConnectionInput {
    std::string name; // empty for every kind but compatible
    std::optional<Url> baseURL; // only for compatible
    std::optional<std::string> apiKey; // trimmed; none when only white space was typed

    // Any kind but compatible ignores name and address. A compatible server's address must pass
    // the server-address check, and when a key goes with it (typed now, or already saved for the
    // connection being edited) plain http is accepted for this computer only. An empty name
    // becomes the address's default name.
    static std::variant<ConnectionInput, ServerAddress::Problem> make(
        ModelKind kind, std::string_view name, std::string_view address, std::string_view apiKey, bool hasSavedKey);

    // Whether the form may be submitted: always for codex, with an address for compatible, with a
    // typed or saved key for the API providers.
    static bool canConnect(ModelKind kind, std::string_view address, std::string_view apiKey, bool hasSavedKey);

    bool operator==(const ConnectionInput&) const = default;
};

} // namespace quorvel

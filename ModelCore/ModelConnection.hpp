#pragma once

#include <optional>
#include <string>

#include "Foundation/Json.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ModelKind.hpp"

namespace quorvel {

// One configured provider connection. Its API key lives in the keyring under its id.
struct ModelConnection {
    Uuid id; // fixed at creation
    ModelKind kind; // fixed at creation
    std::string name;
    std::optional<Url> baseURL; // none: the provider's default endpoint

    // {"id": upper-case UUID text, "kind", "name", "baseURL" (left out without an address)}.
    // Reading requires id, kind and name with known values and throws JsonError otherwise.
    Json json() const;
    static ModelConnection fromJson(const Json& json);

    bool operator==(const ModelConnection&) const = default;
};

// The UUID text under `key` of a settings object; throws JsonError.
Uuid uuidMember(const JsonObjectReader& reader, std::string_view key);

} // namespace quorvel

#pragma once

#include <optional>
#include <string>

#include "Foundation/Json.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/ModelInfo.hpp"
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

// What serves one model task or custom rule.
struct ModelAssignment {
    Uuid connectionID;
    ModelInfo model; // as last listed
    std::optional<Effort> effort; // none: the model's default

    // {"connectionID", "model", "effort" (left out without one)}; reading requires
    // connectionID and model and throws JsonError otherwise.
    Json json() const;
    static ModelAssignment fromJson(const Json& json);

    bool operator==(const ModelAssignment&) const = default;
};

} // namespace quorvel

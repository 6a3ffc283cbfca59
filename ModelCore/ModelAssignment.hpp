#pragma once

#include <optional>

#include "Foundation/JsonFwd.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/ModelInfo.hpp"

namespace quorvel {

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

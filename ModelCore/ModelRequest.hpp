#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Bytes.hpp"
#include "Foundation/Json.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/ModelKind.hpp"

namespace quorvel {

// One question to a model.
struct ModelRequest {
    std::string model;
    std::string prompt; // the whole user message, instructions already in front
    std::string schema; // the answer's JSON schema as text; must be a JSON object
    std::vector<Bytes> images; // JPEG images in the order they are shown
    std::optional<Effort> effort; // none: nothing about effort is sent

    // The path relative to the endpoint's base and the JSON body of one provider's dialect.
    struct Body {
        std::string path;
        Json json;
    };

    // Instructions, when given (even empty), go in front of the prompt with two line breaks.
    static ModelRequest make(std::string model, const std::optional<std::string>& instructions,
        const std::string& prompt, std::string schema, std::vector<Bytes> images, std::optional<Effort> effort);

    // Throws ModelFailure: rejected ("modelFailureSchemaNotObject") when the schema is no JSON
    // object, checked first for every kind; malformedResponse for codex, which has no HTTP body.
    Body body(ModelKind kind) const;
};

} // namespace quorvel

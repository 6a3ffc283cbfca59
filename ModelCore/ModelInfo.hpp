#pragma once

#include <string>
#include <string_view>

#include "Foundation/JsonFwd.hpp"
#include "ModelCore/Effort.hpp"

namespace quorvel {

// One model a connection offers.
struct ModelInfo {
    std::string id; // the provider's identifier, sent as the request's model (Gemini ids keep "models/")
    std::string name; // display name
    EffortChoices efforts;

    // The filter of the model search list: the query trimmed of spaces and tabs; an empty query
    // matches everything; otherwise the name, failing that the id, contains it, ignoring case.
    bool matches(std::string_view query) const;

    // {"id", "name", "efforts"}; an absent effort is null. Reading requires all three keys and
    // known effort raw values, and throws JsonError otherwise.
    Json json() const;
    static ModelInfo fromJson(const Json& json);

    bool operator==(const ModelInfo&) const = default;
};

} // namespace quorvel

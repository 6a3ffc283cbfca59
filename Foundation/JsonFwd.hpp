#pragma once

// The JSON types by name only, for headers that merely declare functions taking or returning
// them: nlohmann/json.hpp is among the costliest headers to compile. Code that builds, reads or
// writes JSON includes Foundation/Json.hpp.

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// Objects keep their keys sorted (std::map), which the canonical writer relies on.
using Json = nlohmann::json;

// Objects keep their keys in insertion order: the form of texts whose keys follow a declaration.
using OrderedJson = nlohmann::ordered_json;

class JsonError;
class JsonObjectReader;

} // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Rules/ScreenDecision.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// What one screen judgment decided, as the quick judgment log records it. Context and project
// references are the short keys of the screen request.
struct QuickOutput {
    struct Rename {
        std::string contextID; // "context_id"
        std::string name;
        std::string about;

        Json json() const;
        static Rename fromJson(const Json& json, const std::string& path = "rename");

        friend bool operator==(const Rename&, const Rename&) = default;
    };

    std::string decision; // "existing", "new" or "other"
    std::string contextID; // "context_id": the chosen key for "existing", else empty
    std::string productivity; // "unproductive" only for a new context judged so
    std::string name; // of a new context
    std::string about; // of a new context
    std::string project; // the decision's project key; empty for "other"
    bool returnable = true;
    std::optional<ScreenDecision::Guess> guess;
    std::optional<std::string> stage; // "subject" or "broad"
    std::optional<std::vector<ScreenDecision::Move>> moves;
    std::optional<std::vector<ScreenDecision::Merge>> merges;
    std::optional<std::vector<Rename>> renames;

    // The seven plain keys always, the optional ones only when present.
    Json json() const;
    // Requires the seven plain keys; the optional ones may be missing or null. Throws JsonError.
    static QuickOutput fromJson(const Json& json, const std::string& path = "output");

    friend bool operator==(const QuickOutput&, const QuickOutput&) = default;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Sync/SyncCipher.hpp"

namespace quorvel {

// A context created on the phone, as the server lists it ({"contexts": [...]}).
struct MobileContext {
    std::int64_t id = 0; // given by the server
    std::string name; // opened from its sealed text; may be empty
    std::string productivity; // "productive" or "unproductive" (the import skips anything else)
    std::int64_t createdAt = 0; // Unix milliseconds
    std::optional<std::int64_t> projectId;
    bool projectSetByUser = false;

    struct Decoded {
        std::vector<MobileContext> contexts; // in body order, names opened
        std::vector<std::int64_t> unopenable; // ids of contexts whose name does not open
    };
    // Throws JsonError for a body that is not JSON, lacks a required key or has a value of the
    // wrong kind; nothing of such a body is returned.
    static Decoded decode(std::string_view body, const SyncCipher& cipher);

    struct ProjectChoice {
        std::optional<std::int64_t> projectID;
        bool setByUser = false;

        friend bool operator==(const ProjectChoice&, const ProjectChoice&) = default;
    };
    // The project to give the imported context: the phone's choice when it is a known project or
    // an explicit "none"; an unknown project counts as no choice.
    ProjectChoice projectChoice(const std::function<bool(std::int64_t)>& isKnown) const;

    friend bool operator==(const MobileContext&, const MobileContext&) = default;
};

} // namespace quorvel

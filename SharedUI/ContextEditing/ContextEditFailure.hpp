#pragma once

#include <optional>
#include <string>

namespace quorvel {

// A user's edit of a context that did not reach the store.
struct ContextEditFailure {
    std::string action; // the edit, as the actions name it: "renameContext"
    std::optional<std::string> error; // what the store said; none when there is no store

    friend bool operator==(const ContextEditFailure&, const ContextEditFailure&) = default;
};

} // namespace quorvel

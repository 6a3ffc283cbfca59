#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace quorvel {

// Where sessions split off a context go.
namespace SessionSplit {

// A context the split creates, named by the user.
struct NewContext {
    std::string name;

    friend bool operator==(const NewContext&, const NewContext&) = default;
};

// A context that had been merged into the split context; it becomes live again.
struct Restored {
    std::int64_t contextID = 0;

    friend bool operator==(const Restored&, const Restored&) = default;
};

} // namespace SessionSplit

using SessionSplitDestination = std::variant<SessionSplit::NewContext, SessionSplit::Restored>;

} // namespace quorvel

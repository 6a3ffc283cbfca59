#pragma once

#include <cstdint>
#include <optional>

#include "SharedUI/Observed.hpp"

namespace quorvel {

// A main window's request for a new project for a context: while it holds a target, the window
// shows the project sheet; a saved project is then given to that context.
struct NewProjectRequest {
    struct Target {
        std::int64_t contextID = 0;

        friend bool operator==(const Target&, const Target&) = default;
    };

    Observed<std::optional<Target>> target { Observed<std::optional<Target>>::Tells::everyWrite };
};

} // namespace quorvel

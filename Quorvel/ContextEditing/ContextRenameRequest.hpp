#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SharedUI/Observed.hpp"

namespace quorvel {

// A main window's request to rename a context: while it holds a target, the window shows the
// rename sheet, starting from the name the context had when the rename was asked for. Every
// write tells the listeners, so a new target replaces the one shown.
struct ContextRenameRequest {
    struct Target {
        std::int64_t contextID = 0;
        std::string name;

        friend bool operator==(const Target&, const Target&) = default;
    };

    Observed<std::optional<Target>> target { Observed<std::optional<Target>>::Tells::everyWrite };
};

} // namespace quorvel

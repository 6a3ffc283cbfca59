#pragma once

#include <optional>

#include "ContextCore/Records/ContextRecord.hpp"
#include "SharedUI/Observed.hpp"

namespace quorvel {

// A main window's request to delete a context: while it holds one, the window asks for
// confirmation. Writing the context already held tells no one.
struct ContextDeleteRequest {
    Observed<std::optional<ContextRecord>> context { Observed<std::optional<ContextRecord>>::Tells::changes };
};

} // namespace quorvel

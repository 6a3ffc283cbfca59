#pragma once

#include <string_view>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"

// The condition that keeps the frames of the user's work: frames of apps shown in the dock (or of
// no known dock state), leaving out the system's own apps (the base bundle identifier and every
// identifier that begins with it and a dot). Queries join `frames f` with `apps a`.
namespace quorvel::WorkFrameFilter {

inline constexpr std::string_view condition = "a.bundle_id != ? AND a.bundle_id NOT GLOB ? AND f.in_dock IS NOT 0";

// The two values bound to the condition's parameters, made once.
const std::vector<SQLiteConnection::Value>& values();

} // namespace quorvel::WorkFrameFilter

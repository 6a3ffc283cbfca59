#pragma once

#include <span>
#include <string>

#include "ContextCore/SQLiteConnection.hpp"

namespace quorvel::SQLiteValues {

// The text of a list column such as an activity's clues: a JSON array of the texts in order,
// without spaces, forward slashes escaped ("[\"a\\/b\"]"), ill-formed UTF-8 repaired.
SQLiteConnection::Value jsonArray(std::span<const std::string> texts);

} // namespace quorvel::SQLiteValues

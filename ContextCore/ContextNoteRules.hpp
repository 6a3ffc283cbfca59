#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

namespace ContextNoteRules {

// The text trimmed of white space and line breaks at both ends; nothing when nothing is left.
std::optional<std::string> normalizedText(std::string_view text);

} // namespace ContextNoteRules

} // namespace quorvel

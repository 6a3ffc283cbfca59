#include "ContextCore/ContextNoteRules.hpp"

#include "Foundation/Text.hpp"

namespace quorvel::ContextNoteRules {

std::optional<std::string> normalizedText(std::string_view text)
{
    auto trimmed = trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace quorvel::ContextNoteRules

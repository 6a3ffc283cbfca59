#include "QuorvelMCP/MCPClientName.hpp"

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {
namespace {

// C0 and C1 controls, the line and paragraph separators, and the bidirectional controls (marks,
// embeddings, overrides and isolates), which could reorder or hide the text around a label.
bool isRemoved(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 || codePoint == 0x2029
        || codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F || isDirectionalFormatting(codePoint);
}

std::optional<std::string> cleaned(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return removingCodePoints(*text, isRemoved);
}

} // namespace

std::string MCPClientName::agentLabel(const std::optional<std::string>& title, const std::optional<std::string>& name)
{
    const std::string label = ContextNoteRules::agentName(cleaned(title), cleaned(name));
    // The first character is not white space, so the cut keeps a label that is not blank.
    return trimmingWhitespaceAndNewlines(graphemePrefix(label, maxLength));
}

void MCPClientName::set(std::string name)
{
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::optional<std::string> MCPClientName::name() const
{
    std::lock_guard lock(mutex_);
    return name_;
}

std::string MCPClientName::agent() const
{
    return name().value_or(agentLabel(std::nullopt, std::nullopt));
}

} // namespace quorvel

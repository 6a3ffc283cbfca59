#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"

// The fixed texts that several model requests share.
namespace quorvel::PromptRules {

// The word for no project (answers use it to clear a project), also shown for a missing project row.
inline constexpr std::string_view none = "none";
// The word shown for a missing value, such as a missing name.
inline constexpr std::string_view unknown = "unknown";

extern const std::string_view productivityDefinition;
// One line, beginning with "- ".
extern const std::string_view productivityCorrectionRule;
// One sentence.
extern const std::string_view unproductiveNamingRule;
// One line, beginning with "- ".
extern const std::string_view sameContextRule;

// Three lines on how contexts belong to projects, without a line break at either end.
const std::string& projectRules();

// "English" or "Korean": the language request texts ask the model to write in.
std::string_view outputLanguage(AppLanguage::Resolved language);

// The memory note, beginning with a line break, for a request that carries the AI memory;
// the empty string otherwise.
std::string memoryRule(bool withMemory);

// Two line breaks followed by the text; the empty string when there is no text.
std::string memorySection(const std::optional<std::string>& text);

} // namespace quorvel::PromptRules

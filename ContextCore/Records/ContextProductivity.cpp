#include "ContextCore/Records/ContextProductivity.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string title(ContextProductivity productivity, AppLanguage::Resolved language)
{
    const char* key = productivity == ContextProductivity::productive ? "contextProductivityProductive"
                                                                      : "contextProductivityUnproductive";
    return localizedString(key, language);
}

} // namespace quorvel

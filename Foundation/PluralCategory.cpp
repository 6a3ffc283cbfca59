#include "Foundation/PluralCategory.hpp"

#include <map>
#include <memory>
#include <mutex>

#include <unicode/plurrule.h>

#include "Foundation/IcuSupport.hpp"

namespace quorvel {

std::string pluralCategory(std::string_view localeIdentifier, std::int64_t count)
{
    // The rules of each locale asked for, made once: the programs ask in two locales only.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
    const std::lock_guard lock(mutex);
    auto found = rules.find(localeIdentifier);
    if (found == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> made(
            icu::PluralRules::forLocale(icu::Locale(std::string(localeIdentifier).c_str()), status));
        icu_support::check(status, "reading a locale's plural rules");
        found = rules.emplace(std::string(localeIdentifier), std::move(made)).first;
    }
    return icu_support::utf8String(found->second->select(static_cast<double>(count)));
}

} // namespace quorvel

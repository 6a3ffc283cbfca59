#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// The language the user chose for the app's texts: the system's, English or Korean.
// Stored under the settings key "appLanguage" as its raw value ("system", "en", "ko").
class AppLanguage {
public:
    enum Value : std::uint8_t { system, english, korean };

    // The language texts are actually produced in.
    enum class Resolved : std::uint8_t { english, korean };

    static constexpr std::string_view defaultsKey = "appLanguage";

    constexpr AppLanguage(Value value)
        : value_(value)
    {
    }
    constexpr operator Value() const { return value_; }

    constexpr std::string_view rawValue() const
    {
        switch (value_) {
        case english:
            return "en";
        case korean:
            return "ko";
        case system:
            break;
        }
        return "system";
    }
    // "system", "en" or "ko" exactly; none for any other text.
    static std::optional<AppLanguage> fromRawValue(std::string_view raw);
    // The choice as the settings hold it: "en" and "ko" choose a language; a missing value and
    // any other text, "system" included, mean the system's language. Compared exactly.
    static AppLanguage fromSetting(std::optional<std::string_view> stored);

    static constexpr std::array<AppLanguage, 3> allCases() { return { system, english, korean }; }

    // The first of the preferred languages (most preferred first, as identifiers such as "en-GB",
    // "ko_KR.UTF-8" or "en") whose language code is English or Korean; English when none is.
    static Resolved resolve(std::span<const std::string> preferredLanguages);

    // A chosen language resolves to itself; the system's resolves through the preferred languages.
    Resolved resolved(std::span<const std::string> preferredLanguages) const;

    // The title of this choice in a language picker shown in `shownIn`: the languages by their
    // own names, the system's choice naming the language it currently stands for.
    std::string pickerTitle(Resolved shownIn, std::span<const std::string> preferredLanguages) const;

private:
    Value value_;
};

constexpr auto rawValueTable(AppLanguage::Resolved)
{
    using Resolved = AppLanguage::Resolved;
    return std::to_array<RawValueCase<Resolved>>({ { Resolved::english, "en" }, { Resolved::korean, "ko" } });
}

// The fixed locale texts are looked up in: "en_US" or "ko_KR".
std::string_view localeIdentifier(AppLanguage::Resolved language);
// The language's own name: "English" or "한국어".
std::string_view displayName(AppLanguage::Resolved language);
// Whether hour labels put the day period (AM/PM) before the hour.
bool periodBeforeHour(AppLanguage::Resolved language);

} // namespace quorvel

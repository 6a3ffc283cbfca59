#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// One stored setting. It keeps its kind: Bool, integer, double, text, date, data, or an array or
// dictionary of these. In a settings file a date is {"$date": <seconds since 1970>} and data is
// {"$data": "<base64>"}; everything else is the plain JSON value.
class SettingsValue {
public:
    using Array = std::vector<SettingsValue>;
    using Dictionary = std::map<std::string, SettingsValue, std::less<>>;

    SettingsValue(bool value) : storage_(value) {}
    // Throws SettingsError for an unsigned value beyond the signed 64-bit range.
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
    SettingsValue(Integer value) : storage_(checkedInteger(value))
    {
    }
    SettingsValue(double value) : storage_(value) {}
    SettingsValue(std::string value) : storage_(std::move(value)) {}
    SettingsValue(std::string_view value) : storage_(std::string(value)) {}
    SettingsValue(const char* value) : storage_(std::string(value)) {}
    SettingsValue(Date value) : storage_(value) {}
    SettingsValue(Bytes value) : storage_(std::move(value)) {}
    SettingsValue(Array value) : storage_(std::move(value)) {}
    SettingsValue(Dictionary value) : storage_(std::move(value)) {}
    SettingsValue(const std::vector<std::string>& texts); // an array of texts

    // T is one of bool, std::int64_t, double, std::string, Date, Bytes, Array, Dictionary.
    template <class T> bool is() const { return std::holds_alternative<T>(storage_); }
    template <class T> const T* getIf() const { return std::get_if<T>(&storage_); }

    // The readings of the typed lookups, as the system's user defaults have always made them:
    // - boolValue: a Bool; a number other than 0; a text that starts (after spaces, one sign and
    //   zeros) with "Y", "y", "T", "t" or a digit 1 to 9. Anything else is false.
    // - integerValue: a Bool as 0 or 1; an integer; a double cut toward zero (clamped to the
    //   range); the decimal integer a text starts with (clamped). Anything else is 0.
    // - doubleValue: a Bool as 0 or 1; any number; the decimal number a text starts with. Anything
    //   else is 0.
    // Texts are never made from numbers, and dates, data, arrays and dictionaries are not converted.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    // The texts when this is an array holding texts only.
    std::optional<std::vector<std::string>> stringArray() const;

    // The file form. Throws SettingsError for a non-finite double or date, and for a dictionary
    // whose only key is "$date" or "$data" (it would read back as a date or data).
    Json toJson() const;
    // Nothing for JSON null and for a tagged object with a wrong payload, also inside an array or
    // dictionary. An integer beyond the signed 64-bit range reads as a double.
    static std::optional<SettingsValue> fromJson(const Json& json);

    bool operator==(const SettingsValue& other) const = default;

private:
    template <std::integral Integer> static std::int64_t checkedInteger(Integer value)
    {
        if constexpr (std::is_unsigned_v<Integer> && sizeof(Integer) >= sizeof(std::int64_t))
            if (value > static_cast<Integer>(INT64_MAX))
                throwOutOfRange();
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void throwOutOfRange();

    std::variant<bool, std::int64_t, double, std::string, Date, Bytes, Array, Dictionary> storage_;
};

} // namespace quorvel

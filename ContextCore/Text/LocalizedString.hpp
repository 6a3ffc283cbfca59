#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// A user-visible text named by its key in a string table, with the values of its placeholders.
struct LocalizedStringResource {
    using Argument = std::variant<std::int64_t, std::string>;

    LocalizedStringResource(std::string key, std::vector<Argument> arguments = {}, std::string table = "Localizable")
        : key(std::move(key))
        , arguments(std::move(arguments))
        , table(std::move(table))
    {
    }

    std::string key;
    std::vector<Argument> arguments;
    std::string table;

    // What shows when the table has no text for the key: the key itself, or, for a key with
    // arguments, the arguments alone, separated by spaces.
    std::string defaultValue() const;

    bool operator==(const LocalizedStringResource&) const = default;
};

// The folder that holds the string tables: one subfolder per table, with one file per
// language ("Localizable/en.json", "Localizable/ko.json"), each a JSON object from key to text.
// A text that counts may instead be an object of its forms by plural category, such as
// { "one": "%lld rule", "other": "%lld rules" }: the resource's first number argument picks the
// form in the locale's plural rules, and "other", which every such object holds, serves a
// category without a form of its own.
// Programs set it once at start to the bundle's share folder; setting it again drops every
// text read so far. Until it is set, every lookup gives the default value.
void setLocalizedStringTablesFolder(std::filesystem::path folder);

// The text of the resource in the locale ("en_US" or "ko_KR"), with its placeholders filled.
// Never fails: a key without a text gives the resource's default value.
std::string localizedString(const LocalizedStringResource& resource, std::string_view localeIdentifier);
std::string localizedString(const LocalizedStringResource& resource, AppLanguage::Resolved language);
// The text of a key without arguments.
std::string localizedString(std::string_view key, AppLanguage::Resolved language);

// Fills the placeholders of a table text: "%@" takes the next argument as text, "%lld" (also
// "%ld", "%d") the next as a number, "%1$@" and "%2$lld" name an argument by position, "%%" is a
// percent sign. A placeholder without its argument stays as written.
std::string formatLocalizedText(std::string_view format, std::span<const LocalizedStringResource::Argument> arguments);

} // namespace quorvel

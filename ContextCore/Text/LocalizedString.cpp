#include "ContextCore/Text/LocalizedString.hpp"

#include <charconv>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "ContextCore/Text/LocalizedStringMemory.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/PluralCategory.hpp"

namespace quorvel {
namespace {

std::string argumentText(const LocalizedStringResource::Argument& argument)
{
    if (const auto* number = std::get_if<std::int64_t>(&argument))
        return std::to_string(*number);
    return std::get<std::string>(argument);
}

// The count that picks the form of a text with forms: its first number argument.
std::optional<std::int64_t> firstNumber(const LocalizedStringResource& resource)
{
    for (const auto& argument : resource.arguments) {
        if (const auto* number = std::get_if<std::int64_t>(&argument))
            return *number;
    }
    return std::nullopt;
}

// The texts of every table read so far, per table and language, read on first use.
class StringTables {
public:
    static StringTables& shared()
    {
        static StringTables tables;
        return tables;
    }

    void setFolder(std::filesystem::path folder)
    {
        const std::lock_guard lock(mutex_);
        folder_ = std::move(folder);
        tables_.clear();
    }

    // The text of the key in the locale's language; for a text with forms, the form of the count
    // in the locale's plural rules.
    std::optional<std::string> text(const std::string& table, std::string_view localeIdentifier, const std::string& key,
        std::optional<std::int64_t> count)
    {
        // "ko_KR" reads the table "ko".
        const std::string language(localeIdentifier.substr(0, localeIdentifier.find_first_of("_-")));
        const std::lock_guard lock(mutex_);
        if (!folder_)
            return std::nullopt;
        auto found = tables_.find({ table, language });
        if (found == tables_.end())
            found = tables_.emplace(std::pair { table, language }, read(*folder_ / table / (language + ".json"))).first;
        const auto text = found->second.find(key);
        if (text == found->second.end())
            return std::nullopt;
        const auto& forms = text->second;
        if (count && forms.size() > 1) {
            if (const auto form = forms.find(pluralCategory(localeIdentifier, *count)); form != forms.end())
                return form->second;
        }
        return forms.at(otherForm);
    }

private:
    static constexpr const char* otherForm = "other";
    // A key's texts by plural category; a text without forms is its "other" form alone.
    using Forms = std::map<std::string, std::string, std::less<>>;
    using Texts = std::map<std::string, Forms, std::less<>>;

    static Texts read(const std::filesystem::path& path)
    {
        const Log log("localization");
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            log.error("Cannot open the string table " + path.string());
            return {};
        }
        std::ostringstream contents;
        contents << file.rdbuf();
        Texts texts;
        try {
            const Json object = parseJson(contents.str());
            if (!object.is_object())
                throw JsonError("not a JSON object");
            for (const auto& [key, value] : object.items()) {
                if (auto forms = formsOf(value))
                    texts.emplace(key, std::move(*forms));
                else
                    log.error("The string table " + path.string() + " holds neither a text nor forms for " + key);
            }
        } catch (const JsonError& error) {
            log.error("Cannot read the string table " + path.string() + ": " + error.what());
        }
        return texts;
    }

    // A text, or an object of texts by plural category that holds at least the "other" form.
    static std::optional<Forms> formsOf(const Json& value)
    {
        if (const auto text = jsonString(value))
            return Forms { { otherForm, *text } };
        if (!value.is_object())
            return std::nullopt;
        Forms forms;
        for (const auto& [category, form] : value.items()) {
            const auto text = jsonString(form);
            if (!text)
                return std::nullopt;
            forms.emplace(category, *text);
        }
        if (!forms.contains(otherForm))
            return std::nullopt;
        return forms;
    }

    std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    std::map<std::pair<std::string, std::string>, Texts> tables_;
};

std::string resolveFromTables(const LocalizedStringResource& resource, std::string_view localeIdentifier)
{
    if (const auto text = StringTables::shared().text(resource.table, localeIdentifier, resource.key, firstNumber(resource)))
        return formatLocalizedText(*text, resource.arguments);
    return resource.defaultValue();
}

} // namespace

std::string LocalizedStringResource::defaultValue() const
{
    if (arguments.empty())
        return key;
    std::string value;
    for (const auto& argument : arguments) {
        if (!value.empty())
            value += ' ';
        value += argumentText(argument);
    }
    return value;
}

LocalizedStringMemory& LocalizedStringMemory::shared()
{
    static LocalizedStringMemory memory(resolveFromTables);
    return memory;
}

void setLocalizedStringTablesFolder(std::filesystem::path folder)
{
    StringTables::shared().setFolder(std::move(folder));
    LocalizedStringMemory::shared().removeAll();
}

std::string localizedString(const LocalizedStringResource& resource, std::string_view localeIdentifier)
{
    return LocalizedStringMemory::shared().string(resource, localeIdentifier);
}

std::string localizedString(const LocalizedStringResource& resource, AppLanguage::Resolved language)
{
    return localizedString(resource, localeIdentifier(language));
}

std::string localizedString(std::string_view key, AppLanguage::Resolved language)
{
    return localizedString(LocalizedStringResource(std::string(key)), language);
}

std::string formatLocalizedText(std::string_view format, std::span<const LocalizedStringResource::Argument> arguments)
{
    std::string text;
    std::size_t nextArgument = 0;
    std::size_t position = 0;
    while (position < format.size()) {
        const auto percent = format.find('%', position);
        text.append(format.substr(position, percent - position));
        if (percent == std::string_view::npos)
            break;
        position = percent + 1;
        if (format.substr(position, 1) == "%") {
            text += '%';
            ++position;
            continue;
        }
        // An optional position ("1$"), then the conversion.
        std::optional<std::size_t> index;
        std::size_t cursor = position;
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(format.data() + cursor, format.data() + format.size(), number);
        if (error == std::errc() && end < format.data() + format.size() && *end == '$' && number >= 1) {
            index = number - 1;
            cursor = static_cast<std::size_t>(end - format.data()) + 1;
        }
        std::size_t length = 0;
        for (const std::string_view conversion : { "@", "lld", "ld", "d" }) {
            if (format.substr(cursor, conversion.size()) == conversion) {
                length = conversion.size();
                break;
            }
        }
        const std::size_t argument = index.value_or(nextArgument);
        if (length == 0 || argument >= arguments.size()) {
            text += '%';
            continue;
        }
        text += argumentText(arguments[argument]);
        if (!index)
            ++nextArgument;
        position = cursor + length;
    }
    return text;
}

} // namespace quorvel

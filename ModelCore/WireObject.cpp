#include "ModelCore/WireObject.hpp"

namespace quorvel {
namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string convertedKey(std::string_view key, KeyConversion conversion)
{
    const auto first = key.find_first_not_of('_');
    if (first == std::string_view::npos)
        return std::string(key);
    const auto last = key.find_last_not_of('_');
    const auto words = key.substr(first, last - first + 1);
    if (words.find('_') == std::string_view::npos)
        return std::string(key);

    std::string result(key.substr(0, first));
    bool firstWord = true;
    std::size_t start = 0;
    while (start <= words.size()) {
        auto end = words.find('_', start);
        if (end == std::string_view::npos)
            end = words.size();
        const auto word = words.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (i == 0 && !firstWord)
                result += upper(word[i]);
            else
                result += conversion == KeyConversion::lowerCasingWords ? lower(word[i]) : word[i];
        }
        firstWord = false;
    }
    result += key.substr(last + 1);
    return result;
}

WireObject::WireObject(const Json& value, KeyConversion conversion)
    : conversion_(conversion)
{
    if (!value.is_object())
        throw JsonError("expected an object");
    members_.reserve(value.size());
    for (const auto& [key, member] : value.items())
        members_.emplace_back(convertedKey(key, conversion), &member);
}

const Json* WireObject::find(std::string_view field) const
{
    for (const auto& [name, member] : members_) {
        if (name == field)
            return member->is_null() ? nullptr : member;
    }
    return nullptr;
}

std::optional<std::string> WireObject::optionalString(std::string_view field) const
{
    const Json* member = find(field);
    if (!member)
        return std::nullopt;
    if (!member->is_string())
        fail(field, "a text");
    return member->get<std::string>();
}

std::string WireObject::string(std::string_view field) const
{
    auto text = optionalString(field);
    if (!text)
        fail(field, "a text");
    return std::move(*text);
}

std::optional<std::int64_t> WireObject::optionalInt64(std::string_view field) const
{
    const Json* member = find(field);
    if (!member)
        return std::nullopt;
    const auto number = jsonInt64(*member);
    if (!number)
        fail(field, "an integer");
    return number;
}

std::optional<bool> WireObject::optionalBoolean(std::string_view field) const
{
    const Json* member = find(field);
    if (!member)
        return std::nullopt;
    if (!member->is_boolean())
        fail(field, "a Boolean");
    return member->get<bool>();
}

std::optional<std::vector<std::string>> WireObject::optionalStrings(std::string_view field) const
{
    const Json* member = find(field);
    if (!member)
        return std::nullopt;
    if (!member->is_array())
        fail(field, "a list of texts");
    std::vector<std::string> texts;
    texts.reserve(member->size());
    for (const auto& element : *member) {
        if (!element.is_string())
            fail(field, "a list of texts");
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

void WireObject::fail(std::string_view field, std::string_view expected)
{
    throw JsonError(std::string(field) + ": expected " + std::string(expected));
}

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Bytes.hpp"
#include "Foundation/Json.hpp"
#include "ModelCore/ModelFailure.hpp"

namespace quorvel {

// How the snake_case keys of a document are turned into field names before they are compared.
// Leading and trailing underscores stay, a key without inner underscores is used unchanged, and
// every word after an underscore starts with a capital.
enum class KeyConversion {
    lowerCasingWords, // the first word in lower case, the later ones with a lower-case rest (provider answers)
    keepingCase, // the words' other letters as sent (the codex tool's documents)
};

std::string convertedKey(std::string_view key, KeyConversion conversion);

// One JSON object of an outside document, read by field name: keys match after conversion,
// unknown keys are ignored, an absent or null member is none, and a member of the wrong JSON
// type throws JsonError. Records read themselves with `static Record read(const WireObject&)`.
class WireObject {
public:
    // Throws JsonError unless `value` is an object. `value` must outlive the reader.
    explicit WireObject(const Json& value, KeyConversion conversion = KeyConversion::lowerCasingWords);

    // The member filling `field`; null when absent or JSON null.
    const Json* find(std::string_view field) const;

    std::optional<std::string> optionalString(std::string_view field) const;
    std::string string(std::string_view field) const;
    std::optional<std::int64_t> optionalInt64(std::string_view field) const;
    std::optional<bool> optionalBoolean(std::string_view field) const;
    std::optional<std::vector<std::string>> optionalStrings(std::string_view field) const;

    template <class Record> std::optional<Record> optionalRecord(std::string_view field) const
    {
        const Json* member = find(field);
        if (!member)
            return std::nullopt;
        return Record::read(WireObject(*member, conversion_));
    }

    template <class Record> std::optional<std::vector<Record>> optionalRecords(std::string_view field) const
    {
        const Json* member = find(field);
        if (!member)
            return std::nullopt;
        if (!member->is_array())
            fail(field, "a list");
        std::vector<Record> records;
        records.reserve(member->size());
        for (const auto& element : *member)
            records.push_back(Record::read(WireObject(element, conversion_)));
        return records;
    }

    template <class Record> std::vector<Record> records(std::string_view field) const
    {
        auto list = optionalRecords<Record>(field);
        if (!list)
            fail(field, "a list");
        return std::move(*list);
    }

private:
    [[noreturn]] static void fail(std::string_view field, std::string_view expected);

    std::vector<std::pair<std::string, const Json*>> members_;
    KeyConversion conversion_;
};

// Decodes a whole document into a record; a body that is no JSON or does not read as the
// record is malformedResponse.
template <class Record> Record decodeWire(ByteView body, KeyConversion conversion = KeyConversion::lowerCasingWords)
{
    try {
        const Json document = parseJson(textOf(body));
        return Record::read(WireObject(document, conversion));
    } catch (const JsonError&) {
        throw ModelFailure(ModelFailure::Code::malformedResponse);
    }
}

} // namespace quorvel

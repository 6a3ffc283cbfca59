#include "QuorvelMCP/JsonRpc.hpp"

#include "Foundation/Text.hpp"

#include <optional>

namespace quorvel::JsonRpc {
namespace {

bool isValidID(const Json& id)
{
    return id.is_string() || id.is_number();
}

// The UTF-16 code unit of the escape "\uXXXX" that begins at `offset`; none when there is no
// such escape there.
std::optional<char16_t> escapedUnit(std::string_view text, std::size_t offset)
{
    if (offset + 6 > text.size() || text[offset] != '\\' || text[offset + 1] != 'u')
        return std::nullopt;
    char16_t unit = 0;
    for (std::size_t digit = offset + 2; digit < offset + 6; ++digit) {
        const char c = text[digit];
        unit = static_cast<char16_t>(unit << 4);
        if (c >= '0' && c <= '9')
            unit |= static_cast<char16_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            unit |= static_cast<char16_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            unit |= static_cast<char16_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return unit;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text with every escaped surrogate that has no partner replaced by the escape of U+FFFD;
// none when it has no such escape. Escapes count only inside strings.
std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text)
{
    std::optional<std::string> repaired;
    std::size_t copied = 0;
    bool inString = false;
    for (std::size_t offset = 0; offset < text.size();) {
        const char c = text[offset];
        if (!inString) {
            inString = c == '"';
            ++offset;
            continue;
        }
        if (c == '"') {
            inString = false;
            ++offset;
            continue;
        }
        if (c != '\\') {
            ++offset;
            continue;
        }
        const auto unit = escapedUnit(text, offset);
        if (!unit) {
            offset += 2; // any other escape, or one the parser refuses
            continue;
        }
        if (isHighSurrogate(*unit)) {
            if (const auto next = escapedUnit(text, offset + 6); next && isLowSurrogate(*next)) {
                offset += 12;
                continue;
            }
        } else if (!isLowSurrogate(*unit)) {
            offset += 6;
            continue;
        }
        if (!repaired)
            repaired.emplace();
        repaired->append(text.substr(copied, offset - copied)).append("\\ufffd");
        offset += 6;
        copied = offset;
    }
    if (repaired)
        repaired->append(text.substr(copied));
    return repaired;
}

// Follows the text as far as it parses and keeps the id of the object at its top, so that a
// request whose text breaks after its id still gets an answer it can be matched by.
class IdReader final : public nlohmann::json_sax<Json> {
public:
    const Json& id() const { return id_; }
    // Whether the id is a number and nothing followed it that the parser took: the text may end
    // inside its token.
    bool endsAtNumericID() const { return endsAtNumericID_; }
    // The members named "id" of the object at the top that the parser read the names of.
    std::size_t ids() const { return ids_; }

    bool null() override { return value(nullptr); }
    bool boolean(bool flag) override { return value(flag); }
    bool number_integer(number_integer_t number) override { return value(number); }
    bool number_unsigned(number_unsigned_t number) override { return value(number); }
    bool number_float(number_float_t number, const string_t&) override { return value(number); }
    bool string(string_t& text) override { return value(text); }
    bool binary(binary_t&) override { return value(nullptr); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override
    {
        endsAtNumericID_ = false;
        atID_ = depth_ == 1 && name == "id";
        if (atID_) {
            ++ids_;
            id_ = nullptr; // until its value is read: the earlier one is replaced
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool value(Json scalar)
    {
        endsAtNumericID_ = atID_ && scalar.is_number();
        if (atID_)
            id_ = isValidID(scalar) ? std::move(scalar) : Json(nullptr);
        atID_ = false;
        return true;
    }
    bool open()
    {
        endsAtNumericID_ = false;
        if (atID_)
            id_ = nullptr; // an object or array is no id
        atID_ = false;
        ++depth_;
        return true;
    }
    bool close()
    {
        endsAtNumericID_ = false;
        --depth_;
        return true;
    }

    Json id_ = nullptr;
    int depth_ = 0;
    bool atID_ = false;
    bool endsAtNumericID_ = false;
    std::size_t ids_ = 0;
};

// Whether the text ends in a number right after a member's colon: a number token that the end of
// the text may have cut ("id":17 cut after the 1 reads as 1).
bool endsInMemberNumber(std::string_view text)
{
    const auto last = text.find_last_not_of("0123456789+-.eE");
    if (last == text.size() - 1)
        return false;
    const auto before = last == std::string_view::npos ? last : text.find_last_not_of(" \t\r\n", last);
    return before != std::string_view::npos && text[before] == ':';
}

constexpr std::string_view blanks = " \t\r\n";

// The id member that closes the object a text ends with ("...,"id":7}", as clients that write
// the id last send it); null when the text ends otherwise. Unescaped quotes are structure, never
// string content, so the member is the last one of that object whatever came before the tail.
Json idEndingObject(std::string_view text)
{
    auto end = text.find_last_not_of(blanks);
    if (end == std::string_view::npos || text[end] != '}' || end == 0)
        return nullptr;
    const auto valueEnd = text.find_last_not_of(blanks, end - 1);
    if (valueEnd == std::string_view::npos)
        return nullptr;
    std::size_t valueStart = 0;
    if (text[valueEnd] == '"') {
        // The string's opening quote: the first one before it that no odd run of backslashes escapes.
        std::size_t quote = valueEnd;
        for (;;) {
            quote = quote == 0 ? std::string_view::npos : text.rfind('"', quote - 1);
            if (quote == std::string_view::npos)
                return nullptr;
            std::size_t backslashes = 0;
            while (backslashes < quote && text[quote - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                break;
        }
        valueStart = quote;
    } else {
        const auto before = text.find_last_not_of("0123456789+-.eE", valueEnd);
        if (before == valueEnd || before == std::string_view::npos)
            return nullptr;
        valueStart = before + 1;
    }
    const auto colon = valueStart == 0 ? std::string_view::npos : text.find_last_not_of(blanks, valueStart - 1);
    if (colon == std::string_view::npos || text[colon] != ':' || colon == 0)
        return nullptr;
    const auto keyEnd = text.find_last_not_of(blanks, colon - 1);
    if (keyEnd == std::string_view::npos || keyEnd < 4 || text.substr(keyEnd - 3, 4) != "\"id\"")
        return nullptr;
    const auto separator = text.find_last_not_of(blanks, keyEnd - 4);
    if (separator == std::string_view::npos || (text[separator] != ',' && text[separator] != '{'))
        return nullptr;
    try {
        Json id = parseJson(text.substr(valueStart, valueEnd + 1 - valueStart));
        return isValidID(id) ? id : Json(nullptr);
    } catch (const JsonError&) {
        return nullptr;
    }
}

// Every string of the value without directional formatting; names of members are ours.
void removeDirectionalFormatting(Json& value)
{
    if (value.is_string()) {
        value = withoutDirectionalFormatting(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (auto& member : value)
            removeDirectionalFormatting(member);
    }
}

// The id that the text names before its fault, as idBeforeFault, and how many members named "id"
// its object has up to there.
std::pair<Json, std::size_t> idsBeforeFault(std::string_view line)
{
    const auto repaired = withLoneSurrogatesReplaced(line);
    const std::string_view text = repaired ? std::string_view(*repaired) : line;
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos || text[first] != '{')
        return { nullptr, 0 };
    IdReader reader;
    Json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.endsAtNumericID() && endsInMemberNumber(text))
        return { nullptr, reader.ids() };
    return { reader.id(), reader.ids() };
}

} // namespace

Message classify(Json value)
{
    if (!value.is_object())
        return Invalid { nullptr, "A message must be a JSON object." };
    const auto idMember = value.find("id");
    const bool hasID = idMember != value.end();
    if (hasID && !isValidID(*idMember))
        return Invalid { nullptr, "The id must be a string or a number." };
    const Json id = hasID ? *idMember : Json(nullptr);

    const auto method = value.find("method");
    const bool isNotification = !hasID && method != value.end() && method->is_string();
    const auto refused = [&](std::string reason) -> Message {
        if (isNotification)
            return Unanswered {};
        return Invalid { id, std::move(reason) };
    };

    const auto version = value.find("jsonrpc");
    if (version == value.end() || *version != "2.0")
        return refused("The member \"jsonrpc\" must be \"2.0\".");
    if (method == value.end()) {
        if (hasID && (value.contains("result") || value.contains("error")))
            return Unanswered {};
        return refused("A message must have a method, or a result or an error.");
    }
    if (!method->is_string())
        return refused("The method must be a string.");

    Json params = nullptr;
    if (const auto member = value.find("params"); member != value.end()) {
        if (!member->is_object() && !member->is_array())
            return refused("The params must be an object or an array.");
        params = std::move(*member);
    }
    if (isNotification)
        return Notification { method->get<std::string>(), std::move(params) };
    return Request { id, method->get<std::string>(), std::move(params) };
}

Json idBeforeFault(std::string_view line)
{
    return idsBeforeFault(line).first;
}

Json idOfOversized(std::string_view head, std::string_view tail, bool closed, std::size_t ids)
{
    const auto first = head.find_first_not_of(blanks);
    if (first == std::string_view::npos || head[first] != '{')
        return nullptr;
    // Its last id is the one it goes by, as when it is parsed: the head's when the head names them all.
    if (auto [id, named] = idsBeforeFault(head); !id.is_null() && named == ids)
        return id;
    return closed ? idEndingObject(tail) : Json(nullptr);
}

std::variant<Json, Unreadable> parse(std::string_view line)
{
    const auto repaired = withLoneSurrogatesReplaced(line);
    const std::string_view text = repaired ? std::string_view(*repaired) : line;
    try {
        return parseJson(text);
    } catch (const JsonError& error) {
        return Unreadable { idBeforeFault(line), std::string("Parse error: ") + error.what() };
    }
}

Json resultResponse(const Json& id, Json result)
{
    removeDirectionalFormatting(result);
    return Json { { "jsonrpc", "2.0" }, { "id", id }, { "result", std::move(result) } };
}

Json errorResponse(const Json& id, ErrorCode code, const std::string& message)
{
    return Json { { "jsonrpc", "2.0" }, { "id", id },
        { "error", { { "code", static_cast<int>(code) }, { "message", withoutDirectionalFormatting(message) } } } };
}

} // namespace quorvel::JsonRpc

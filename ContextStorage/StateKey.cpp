#include "ContextStorage/StateKey.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "Foundation/Json.hpp"

namespace quorvel {

namespace {

// from_chars reads no leading "+"; the stored texts may carry one.
std::string_view withoutPlusSign(std::string_view text)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <class Number> std::optional<Number> wholeNumber(std::string_view text)
{
    text = withoutPlusSign(text);
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

namespace StateCodec {

std::string encodeAIMemory(const AIMemory& memory)
{
    return memory.json();
}

std::optional<AIMemory> decodeAIMemory(std::string_view text)
{
    return AIMemory::decode(text);
}

std::string encodeDate(const Date& date)
{
    return shortestDecimalText(date.secondsSince1970());
}

std::optional<Date> decodeDate(std::string_view text)
{
    const auto seconds = wholeNumber<double>(text);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return Date(*seconds);
}

std::string encodeInt64(const std::int64_t& value)
{
    return std::to_string(value);
}

std::optional<std::int64_t> decodeInt64(std::string_view text)
{
    return wholeNumber<std::int64_t>(text);
}

std::string encodeTextSet(const std::set<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty())
            joined += ',';
        joined += text;
    }
    return joined;
}

std::optional<std::set<std::string>> decodeTextSet(std::string_view text)
{
    std::set<std::string> texts;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty())
            texts.emplace(piece);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return texts;
}

} // namespace StateCodec

StateKey<Date> dateStateKey(std::string name)
{
    return { std::move(name), StateCodec::encodeDate, StateCodec::decodeDate };
}

StateKey<std::int64_t> int64StateKey(std::string name)
{
    return { std::move(name), StateCodec::encodeInt64, StateCodec::decodeInt64 };
}

StateKey<std::string> textStateKey(std::string name)
{
    return {
        std::move(name),
        [](const std::string& text) { return text; },
        [](std::string_view text) { return std::optional<std::string>(std::string(text)); },
    };
}

StateKey<std::set<std::string>> textSetStateKey(std::string name)
{
    return { std::move(name), StateCodec::encodeTextSet, StateCodec::decodeTextSet };
}

namespace StateKeys {

StateKey<AIMemory> aiMemory()
{
    return { "aiMemory", StateCodec::encodeAIMemory, StateCodec::decodeAIMemory };
}
StateKey<Date> lastConsolidation()
{
    return dateStateKey("lastConsolidation");
}
StateKey<Date> aiMemoryReflectedDay()
{
    return dateStateKey("aiMemoryReflectedDay");
}
StateKey<std::set<std::string>> appliedNoteChanges()
{
    return textSetStateKey("appliedNoteChanges");
}
StateKey<std::int64_t> highestDeletedContext()
{
    return int64StateKey("highestDeletedContext");
}
StateKey<std::int64_t> registeredJudgmentBoundary()
{
    return int64StateKey("registeredJudgmentBoundary");
}
StateKey<std::string> registeredTokenHash()
{
    return textStateKey("registeredTokenHash");
}
StateKey<Date> returnCardRequestedAt()
{
    return dateStateKey("returnCardRequestedAt");
}
StateKey<std::string> usageInstallID()
{
    return textStateKey("usageInstallID");
}

} // namespace StateKeys

} // namespace quorvel

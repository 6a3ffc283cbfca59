#include "ModelCore/CodexEvents.hpp"

#include <string>
#include <string_view>

#include "ModelCore/WireObject.hpp"

namespace quorvel::CodexEvents {
namespace {

struct Usage {
    std::optional<std::int64_t> inputTokens;
    std::optional<std::int64_t> cachedInputTokens;
    std::optional<std::int64_t> outputTokens;

    static Usage read(const WireObject& object)
    {
        return { object.optionalInt64("inputTokens"), object.optionalInt64("cachedInputTokens"),
            object.optionalInt64("outputTokens") };
    }
};

struct Event {
    std::optional<std::string> type;
    std::optional<Usage> usage;

    static Event read(const WireObject& object)
    {
        return { object.optionalString("type"), object.optionalRecord<Usage>("usage") };
    }
};

} // namespace

std::optional<TokenUsage> usage(ByteView stream)
{
    std::optional<TokenUsage> result;
    std::string_view rest(reinterpret_cast<const char*>(stream.data()), stream.size());
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty())
            continue;
        try {
            const auto event = decodeWire<Event>(byteView(line), KeyConversion::keepingCase);
            if (event.type == "turn.completed" && event.usage) {
                result = TokenUsage { event.usage->inputTokens.value_or(0), event.usage->cachedInputTokens.value_or(0),
                    event.usage->outputTokens.value_or(0) };
            }
        } catch (const ModelFailure&) {
        }
    }
    return result;
}

} // namespace quorvel::CodexEvents

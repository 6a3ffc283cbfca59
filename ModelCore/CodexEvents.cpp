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

struct ErrorDetail {
    std::optional<std::string> message;

    static ErrorDetail read(const WireObject& object) { return { object.optionalString("message") }; }
};

struct Event {
    std::optional<std::string> type;
    std::optional<Usage> usage;

    static Event read(const WireObject& object)
    {
        return { object.optionalString("type"), object.optionalRecord<Usage>("usage") };
    }
};

struct FailureEvent {
    std::optional<std::string> type;
    std::optional<std::string> message; // of an "error" line
    std::optional<ErrorDetail> error; // of a "turn.failed" line

    static FailureEvent read(const WireObject& object)
    {
        return { object.optionalString("type"), object.optionalString("message"),
            object.optionalRecord<ErrorDetail>("error") };
    }
};

// Calls `take` with each line of the stream that decodes as a Record, in order.
template <class Record, class Take> void forEachEvent(ByteView stream, Take take)
{
    std::string_view rest(reinterpret_cast<const char*>(stream.data()), stream.size());
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty())
            continue;
        try {
            take(decodeWire<Record>(byteView(line), KeyConversion::keepingCase));
        } catch (const ModelFailure&) {
        }
    }
}

} // namespace

std::optional<TokenUsage> usage(ByteView stream)
{
    std::optional<TokenUsage> result;
    forEachEvent<Event>(stream, [&](const Event& event) {
        if (event.type == "turn.completed" && event.usage) {
            result = TokenUsage { event.usage->inputTokens.value_or(0), event.usage->cachedInputTokens.value_or(0),
                event.usage->outputTokens.value_or(0) };
        }
    });
    return result;
}

std::optional<std::string> failureMessage(ByteView stream)
{
    std::optional<std::string> failedTurn;
    std::optional<std::string> error;
    forEachEvent<FailureEvent>(stream, [&](const FailureEvent& event) {
        if (event.type == "turn.failed" && event.error && event.error->message && !event.error->message->empty())
            failedTurn = event.error->message;
        else if (event.type == "error" && event.message && !event.message->empty())
            error = event.message;
    });
    return failedTurn ? failedTurn : error;
}

} // namespace quorvel::CodexEvents

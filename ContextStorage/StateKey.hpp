#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ContextCore/Analysis/AIMemory.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The typed key of one row of the store's `context_state` table: the key text and the codec
// between the value and the stored text. The same name must always be used with the same codec.
template <class T> struct StateKey {
    std::string name;
    std::function<std::string(const T&)> encode;
    // Nothing when the stored text cannot be read as a T.
    std::function<std::optional<T>(std::string_view)> decode;
};

// The codecs of the value types kept in `context_state`.
namespace StateCodec {

// The AI memory as its stored JSON document; a text that is not one reads as nothing.
std::string encodeAIMemory(const AIMemory& memory);
std::optional<AIMemory> decodeAIMemory(std::string_view text);

// Unix seconds as the shortest decimal text that reads back as the same double, a whole second
// with ".0" ("1700000000.0"). Reading accepts any decimal number, an integer text included.
std::string encodeDate(const Date& date);
std::optional<Date> decodeDate(std::string_view text);

// Decimal digits with an optional minus sign; reading accepts a leading plus sign too.
std::string encodeInt64(const std::int64_t& value);
std::optional<std::int64_t> decodeInt64(std::string_view text);

// The elements in ascending order joined by ","; reading splits at "," and drops empty pieces.
std::string encodeTextSet(const std::set<std::string>& texts);
std::optional<std::set<std::string>> decodeTextSet(std::string_view text);

} // namespace StateCodec

StateKey<Date> dateStateKey(std::string name);
StateKey<std::int64_t> int64StateKey(std::string name);
StateKey<std::string> textStateKey(std::string name);
StateKey<std::set<std::string>> textSetStateKey(std::string name);

// The keys this system keeps in `context_state`.
namespace StateKeys {

// The AI memory, as its JSON document.
StateKey<AIMemory> aiMemory();
// The time up to which the consolidation runs have looked.
StateKey<Date> lastConsolidation();
// The day last reflected into the AI memory.
StateKey<Date> aiMemoryReflectedDay();
// Note changes from the phone already applied.
StateKey<std::set<std::string>> appliedNoteChanges();
// The highest id of a deleted context; new context ids are chosen above it.
StateKey<std::int64_t> highestDeletedContext();
// Upload bookkeeping of judgments and of the account the queue was registered for.
StateKey<std::int64_t> registeredJudgmentBoundary();
StateKey<std::string> registeredTokenHash();
// When the user last closed the current context explicitly, for the return card.
StateKey<Date> returnCardRequestedAt();
// The identifier of this installation in usage reports.
StateKey<std::string> usageInstallID();

} // namespace StateKeys

} // namespace quorvel

#pragma once

#include "ContextCore/ContextNoteRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The localized texts that note stamps and copy lines show, resolved by the caller in the app
// language from the string table "Localizable".
struct ContextNoteTexts {
    std::string copyHeading; // "contextNoteCopyHeading"
    // "contextNoteStampOtherDay" filled with the month, the day and the clock text, in that order.
    // Without it the three follow one another with nothing between them, as for a missing key.
    std::function<std::string(const std::string& month, const std::string& day, const std::string& clock)>
        otherDayStamp;
};

// The rules every writer and reader of notes applies, so that a note is stored, stamped and
// copied the same way whoever wrote it. Pure; any thread.
namespace ContextNoteRules {

// The longest note text the MCP tools accept, in characters (grapheme clusters) of the
// normalised text.
inline constexpr std::size_t maxLength = 10000;

bool isWithinMaxLength(std::string_view normalizedText);

// The text without white space and line breaks at either end; absent when nothing is left.
std::optional<std::string> normalizedText(std::string_view text);

// The agent name stored with a note written through the MCP server: the preferred name (the
// client's title), else the fallback (its name), each trimmed and used only when not blank;
// otherwise "MCP".
std::string agentName(const std::optional<std::string>& preferred, const std::optional<std::string>& fallback);

// "HH:MM" of the date in the calendar when it falls on the same calendar day as `now`, else the
// localized other-day stamp with month, day and that clock text.
std::string stamp(Date date, Date now, const AppCalendar& calendar, const ContextNoteTexts& texts);

// The lines a context's copy text ends with: a blank line, the heading and one bullet per note
// ("- " stamp, " (agent)" when there is one, " " and the text with its further lines indented
// by two spaces). Empty for no notes.
std::vector<std::string> copyLines(const std::vector<ContextNoteRecord>& notes, Date now, const AppCalendar& calendar,
    const ContextNoteTexts& texts);

} // namespace ContextNoteRules
} // namespace quorvel

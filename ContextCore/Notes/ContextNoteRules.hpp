#pragma once

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The rules every writer and reader of notes applies, so that a note is stored, stamped and
// copied the same way whoever wrote it. Pure apart from the shared lookup of localized texts;
// any thread.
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

// "HH:MM" (00 to 23 hours) of the date in the calendar's time zone when the calendar puts it on
// the same day as `now`; otherwise "contextNoteStampOtherDay" with the month, the day and that
// clock text, in the language.
std::string stamp(Date date, Date now, const AppCalendar& calendar, AppLanguage::Resolved language);

// The lines a context's copy text ends with: a blank line, "contextNoteCopyHeading" and one
// bullet per note ("- ", its stamp, " (agent)" when it has one, " " and its text, whose further
// lines are indented by two spaces). Empty for no notes.
std::vector<std::string> copyLines(
    const std::vector<ContextNoteRecord>& notes, Date now, const AppCalendar& calendar, AppLanguage::Resolved language);

} // namespace ContextNoteRules
} // namespace quorvel

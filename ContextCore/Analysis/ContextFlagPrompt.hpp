#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextFlagEntry.hpp"
#include "Foundation/AppCalendar.hpp"

// The user's flags as lines of model prompts. Names, descriptions, reasons and activity texts
// are quoted data of the prompt, written as they were stored.
namespace quorvel::ContextFlagPrompt {

// The most session names shown for a context flag, and activity texts for a session flag.
inline constexpr std::size_t sessionLimit = 8;
inline constexpr std::size_t activityLimit = 3;

// context "{name}"[ (about: {about})]: {reason} | sessions: {sessions}
// session "{session}" (context "{name}"[, about: {about}]): {reason} | activities: {activities}
// The description only when asked for and not empty; "no reason" for an empty reason.
std::string line(const ContextFlagEntry& entry, bool includeAbout);

// "- " + line, without descriptions, one per entry; "none" for no entries.
std::string lines(std::span<const ContextFlagEntry> entries);

// "- HH:MM " + line with the description, the time of flagging in the calendar.
std::vector<std::string> memoryLines(std::span<const ContextFlagEntry> entries, const AppCalendar& calendar);

} // namespace quorvel::ContextFlagPrompt

#pragma once

#include <span>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"

namespace quorvel {

class AppCalendar;
struct ConsolidateContextView;
struct LinkActivityView;
struct LinkContextView;
struct MemoryProjectView;
struct ProjectView;
struct SplitInput;

// The JSON text of a list of model-input views: pretty-printed, each object's keys in the order
// its type declares them, slashes as they are; "[]" when it cannot be written.
std::string modelInputJSON(std::span<const LinkContextView> views);
std::string modelInputJSON(std::span<const LinkActivityView> views);
std::string modelInputJSON(std::span<const ConsolidateContextView> views);
std::string modelInputJSON(std::span<const ProjectView> views);
std::string modelInputJSON(std::span<const MemoryProjectView> views);
std::string modelInputJSON(std::span<const SplitInput> views);

// "MM-DD HH:MM" of the date in the calendar, hours 00 to 23.
std::string linkTimeText(Date date, const AppCalendar& calendar);

// The lines joined with line feeds, or "none" when there is no line.
std::string linesOrNone(std::span<const std::string> lines);

// The texts without repeats, each kept where it first stood.
std::vector<std::string> uniqued(std::span<const std::string> texts);

} // namespace quorvel

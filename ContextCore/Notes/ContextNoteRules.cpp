#include "ContextCore/Notes/ContextNoteRules.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Text/LocalizedStrings.hpp"
#include "Foundation/Text.hpp"

#include <cstdio>

namespace quorvel::ContextNoteRules {
namespace {

std::optional<std::string> trimmedUnlessBlank(const std::optional<std::string>& text)
{
    return text ? normalizedText(*text) : std::nullopt;
}

std::string clockText(int hour, int minute)
{
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", hour, minute);
    return clock;
}

} // namespace

bool isWithinMaxLength(std::string_view normalizedText)
{
    return graphemeCount(normalizedText) <= maxLength;
}

std::optional<std::string> normalizedText(std::string_view text)
{
    std::string trimmed = trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

std::string agentName(const std::optional<std::string>& preferred, const std::optional<std::string>& fallback)
{
    if (auto name = trimmedUnlessBlank(preferred))
        return *name;
    if (auto name = trimmedUnlessBlank(fallback))
        return *name;
    return "MCP";
}

std::string stamp(Date date, Date now, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    const DateComponents components = calendar.components(date);
    std::string clock = clockText(components.hour, components.minute);
    if (calendar.isDateInSameDay(date, now))
        return clock;
    return localizedString(
        localized::contextNoteStampOtherDay(std::to_string(components.month), std::to_string(components.day), clock),
        language);
}

std::vector<std::string> copyLines(
    const std::vector<ContextNoteRecord>& notes, Date now, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    if (notes.empty())
        return {};
    std::vector<std::string> lines { "", localizedString("contextNoteCopyHeading", language) };
    lines.reserve(notes.size() + 2);
    for (const ContextNoteRecord& note : notes) {
        std::string line = "- " + stamp(note.createdAt, now, calendar, language);
        if (note.agent)
            line += " (" + *note.agent + ")";
        line += ' ';
        // Only a lone line feed starts a new line; "\r\n" stays inside its line, as one character.
        for (std::size_t start = 0;;) {
            std::size_t end = note.text.find('\n', start);
            while (end != std::string::npos && end > start && note.text[end - 1] == '\r')
                end = note.text.find('\n', end + 1);
            line.append(note.text, start, end == std::string::npos ? std::string::npos : end - start);
            if (end == std::string::npos)
                break;
            line += "\n  ";
            start = end + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace quorvel::ContextNoteRules

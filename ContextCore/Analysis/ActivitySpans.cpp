#include "ContextCore/Analysis/ActivitySpans.hpp"

#include "Foundation/Text.hpp"

#include <algorithm>
#include <charconv>

namespace quorvel::ActivitySpans {

namespace {

constexpr double tolerance = 120;

// Whether the piece is a whole decimal number with an optional sign, and nothing else.
bool isWholeNumber(std::string_view piece)
{
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-'))
        piece.remove_prefix(1);
    return !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbers among the text's pieces, in order; pieces that are not numbers are skipped, and so
// is a number too large for an int, which no clock time holds.
std::vector<int> numbers(std::string_view text)
{
    const std::string trimmed = trimmingWhitespace(text);
    std::vector<int> result;
    std::string_view rest = trimmed;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string_view piece = rest.substr(0, colon);
        if (isWholeNumber(piece)) {
            if (piece.front() == '+')
                piece.remove_prefix(1);
            int number = 0;
            if (std::from_chars(piece.data(), piece.data() + piece.size(), number).ec == std::errc())
                result.push_back(number);
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return result;
}

} // namespace

std::optional<Date> time(std::string_view text, Date start, Date end, const AppCalendar& calendar)
{
    const auto parts = numbers(text);
    if (parts.size() < 2)
        return std::nullopt;
    const int second = parts.size() >= 3 ? parts[2] : 0;
    for (const int offset : { 0, 1, -1 }) {
        const Date day = calendar.adding(AppCalendar::Component::day, offset, start);
        const std::optional<Date> placed = calendar.dateBySettingTime(parts[0], parts[1], second, day,
            AppCalendar::MatchingPolicy::nextTime, AppCalendar::RepeatedTimePolicy::first);
        if (placed && *placed >= start.adding(-tolerance) && *placed <= end.adding(tolerance))
            return placed;
    }
    return std::nullopt;
}

std::vector<Span> spans(std::span<const std::string> texts, Date start, Date end, const AppCalendar& calendar)
{
    std::vector<Span> result;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (const auto placed = time(texts[index], start, end, calendar))
            result.push_back({ static_cast<int>(index), std::min(std::max(*placed, start), end), end });
    }
    std::sort(result.begin(), result.end(), [](const Span& first, const Span& second) {
        return first.start != second.start ? first.start < second.start : first.index < second.index;
    });
    if (!result.empty())
        result.front().start = start;
    for (std::size_t index = 0; index < result.size(); ++index)
        result[index].end = index + 1 < result.size() ? result[index + 1].start : end;
    std::erase_if(result, [](const Span& span) { return !(span.end > span.start); });
    return result;
}

} // namespace quorvel::ActivitySpans

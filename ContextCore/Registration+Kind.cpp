#include "ContextCore/Registration+Kind.hpp"

#include <algorithm>

namespace quorvel::Registration {

namespace {

constexpr std::array<std::string_view, 9> rawValues = {
    "project",
    "context",
    "session",
    "activity",
    "note",
    "judgment",
    "open_count",
    "status_change",
    "recorded_day",
};

} // namespace

std::string_view rawValue(Kind kind) { return rawValues.at(static_cast<std::size_t>(kind)); }

std::optional<Kind> kindNamed(std::string_view rawValue)
{
    const auto found = std::find(rawValues.begin(), rawValues.end(), rawValue);
    if (found == rawValues.end())
        return std::nullopt;
    return allKinds[static_cast<std::size_t>(found - rawValues.begin())];
}

} // namespace quorvel::Registration

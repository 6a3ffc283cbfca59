#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// The period of a scheduled trigger; its raw value is whole minutes.
enum class RuleDuration { minute, fiveMinutes, tenMinutes, halfHour, hour, day };

constexpr auto rawValueTable(RuleDuration)
{
    return std::to_array<RawValueCase<RuleDuration, std::int64_t>>({
        { RuleDuration::minute, 1 },
        { RuleDuration::fiveMinutes, 5 },
        { RuleDuration::tenMinutes, 10 },
        { RuleDuration::halfHour, 30 },
        { RuleDuration::hour, 60 },
        { RuleDuration::day, 1440 },
    });
}

// How long the helper holds a changed screen before a screen-triggered run uses it.
enum class RuleHold { none, nextFrame, minute, fiveMinutes, hour };

constexpr auto rawValueTable(RuleHold)
{
    return std::to_array<RawValueCase<RuleHold>>({
        { RuleHold::none, "none" },
        { RuleHold::nextFrame, "nextFrame" },
        { RuleHold::minute, "minute" },
        { RuleHold::fiveMinutes, "fiveMinutes" },
        { RuleHold::hour, "hour" },
    });
}

// The shortest time between two runs of a rule.
enum class RuleRest { none, tenMinutes, hour, day };

constexpr auto rawValueTable(RuleRest)
{
    return std::to_array<RawValueCase<RuleRest>>({
        { RuleRest::none, "none" },
        { RuleRest::tenMinutes, "tenMinutes" },
        { RuleRest::hour, "hour" },
        { RuleRest::day, "day" },
    });
}

constexpr double seconds(RuleDuration duration)
{
    return static_cast<double>(rawValue(duration)) * 60;
}

// `nextFrame` waits for the next captured frame, not for a time: 0 seconds, as for `none`.
constexpr double seconds(RuleHold hold)
{
    switch (hold) {
    case RuleHold::none:
    case RuleHold::nextFrame:
        return 0;
    case RuleHold::minute:
        return 60;
    case RuleHold::fiveMinutes:
        return 300;
    case RuleHold::hour:
        return 3600;
    }
    return 0;
}

constexpr double seconds(RuleRest rest)
{
    switch (rest) {
    case RuleRest::none:
        return 0;
    case RuleRest::tenMinutes:
        return 600;
    case RuleRest::hour:
        return 3600;
    case RuleRest::day:
        return 86400;
    }
    return 0;
}

std::string title(RuleDuration duration, AppLanguage::Resolved language);
std::string title(RuleHold hold, AppLanguage::Resolved language);
std::string title(RuleRest rest, AppLanguage::Resolved language);

} // namespace quorvel

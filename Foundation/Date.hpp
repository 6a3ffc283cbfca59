#pragma once

#include <compare>
#include <string>

namespace quorvel {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, as a double.
class Date {
public:
    // Seconds between 1970-01-01 and the reference date 2001-01-01 (UTC).
    static constexpr double referenceDateOffset = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    // The far ends of the time line that stand for "no bound": 0001-01-01 and 4001-01-01 (UTC).
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }
    static constexpr Date fromReferenceSeconds(double secondsSince2001)
    {
        return Date(secondsSince2001 + referenceDateOffset);
    }

    constexpr double secondsSince1970() const { return seconds_; }
    constexpr double secondsSinceReferenceDate() const { return seconds_ - referenceDateOffset; }
    constexpr double secondsSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date adding(double seconds) const { return Date(seconds_ + seconds); }

    // Whole-second forms used where the store writes times.
    Date flooredToSecond() const;
    Date ceiledToSecond() const;

    constexpr auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};

// The date in UTC as ISO 8601 with milliseconds (cut, not rounded, from the nearest whole
// microsecond) and a final "Z":
// "2025-03-04T05:06:07.089Z". Throws std::domain_error for a date that is not finite.
std::string iso8601MillisecondText(Date date);

// The shortest decimal text that reads back as the same double; whole values keep ".0"
// ("1.0", "0.1", "1e+20"), the way the models and logs have always seen numbers.
std::string shortestDecimalText(double value);

} // namespace quorvel

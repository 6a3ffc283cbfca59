#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.hpp"

namespace quorvel::test {

// A zone of whole hours where it is between noon and one o'clock at `now`, so that the day has
// room for hours before and after `now` at any time of the test's day ("Etc/GMT-5").
std::string zoneAroundNoon(Date now);

// Sets the TZ variable (the system's current time zone for this process) and puts the earlier
// value back when it goes. Tests that use it must not run other threads that read TZ.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone);
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone();

private:
    std::optional<std::string> previous_;
};

} // namespace quorvel::test

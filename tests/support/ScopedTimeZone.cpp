#include "tests/support/ScopedTimeZone.hpp"

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdlib>

namespace quorvel::test {

std::string zoneAroundNoon(Date now)
{
    const auto utcHour = static_cast<int>(std::fmod(now.secondsSince1970() / 3600, 24));
    int east = 12 - utcHour; // hours ahead of UTC
    if (east < -11)
        east += 24;
    // The zone database's Etc zones count the other way round: Etc/GMT-5 is five hours ahead.
    return east == 0 ? "Etc/GMT" : (east > 0 ? "Etc/GMT-" : "Etc/GMT+") + std::to_string(std::abs(east));
}

ScopedTimeZone::ScopedTimeZone(const std::string& zone)
{
    if (const char* value = ::getenv("TZ"))
        previous_ = value;
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (previous_)
        ::setenv("TZ", previous_->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace quorvel::test

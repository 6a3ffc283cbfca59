#pragma once

#include "Foundation/AppCalendar.hpp"

namespace quorvel::test {

// The quick flow's texts in English, with times in UTC.
inline const AppCalendar utc("en_US", "UTC");

} // namespace quorvel::test

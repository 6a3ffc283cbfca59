#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// The wall clock of a program that a test starts with `environment()`: it runs on with the
// machine's, ahead by what the test has added since (support/clock-shift). The program's timers
// are untouched: the test lets time go by without waiting for it.
class ShiftedClock {
public:
    ShiftedClock();

    // LD_PRELOAD and the shift's file, and, for a program built with AddressSanitizer, what its
    // options must add (`asanOptions` are the others): its runtime then no longer comes first.
    std::map<std::string, std::optional<std::string>> environment(const std::string& asanOptions) const;
    void advance(double seconds);

private:
    TemporaryDirectory folder_;
    std::filesystem::path file_;
    std::int64_t nanoseconds_ = 0;
};

} // namespace quorvel::test

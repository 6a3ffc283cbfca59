#include "tests/support/ShiftedClock.hpp"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

ShiftedClock::ShiftedClock()
    : file_(folder_ / "shift")
{
    advance(0);
}

std::map<std::string, std::optional<std::string>> ShiftedClock::environment(const std::string& asanOptions) const
{
    return { { "LD_PRELOAD", builtProgram("quorvel-clock-shift").string() }, { "QUORVEL_CLOCK_SHIFT", file_.string() },
        { "ASAN_OPTIONS", asanOptions + (asanOptions.empty() ? "" : ":") + "verify_asan_link_order=0" } };
}

void ShiftedClock::advance(double seconds)
{
    nanoseconds_ += std::llround(seconds * 1e9);
    // Written in place: the program reads the number through a shared mapping of the file.
    std::fstream file(file_, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open())
        file.open(file_, std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(&nanoseconds_), sizeof nanoseconds_);
    file.flush();
    if (!file)
        throw std::runtime_error("the clock's shift could not be written to " + file_.string());
}

} // namespace quorvel::test

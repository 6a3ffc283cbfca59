#pragma once

#include <time.h>

namespace quorvel::bench {

// The CPU time of the whole process so far, every thread's (an encoder's or decoder's own too).
inline double processCPUSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace quorvel::bench

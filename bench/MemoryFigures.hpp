#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace quorvel::bench {

// A figure of /proc/self/status in megabytes: "VmRSS" (resident now), "VmHWM" (the peak since the
// start or since resetPeakMemory()); 0 when the field is missing.
inline double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

// Makes VmHWM start again from the present RSS.
inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The bytes the process's heap holds in use, in kilobytes: mapped blocks and the arena's.
inline double heapInUseKilobytes()
{
    const struct mallinfo2 figures = ::mallinfo2();
    return static_cast<double>(figures.uordblks + figures.hblkhd) / 1024;
}

} // namespace quorvel::bench

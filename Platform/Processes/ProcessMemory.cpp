#include "Platform/Processes/ProcessMemory.hpp"

#include <malloc.h>

namespace quorvel::ProcessMemory {

void configureAllocator()
{
    constexpr int mappedBlockSize = 256 * 1024;
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, mappedBlockSize);
}

void returnFreeMemory()
{
    ::malloc_trim(0);
}

} // namespace quorvel::ProcessMemory

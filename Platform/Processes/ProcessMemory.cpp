#include "Platform/Processes/ProcessMemory.hpp"

#include <malloc.h>

namespace quorvel::ProcessMemory {

void useOneArena()
{
    ::mallopt(M_ARENA_MAX, 1);
}

void returnFreeMemory()
{
    ::malloc_trim(0);
}

} // namespace quorvel::ProcessMemory

#pragma once

#include <cstdlib>

// A property every input must keep: a broken one stops the run like a crash, so the fuzzer keeps
// the input that broke it.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

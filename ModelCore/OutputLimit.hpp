#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Foundation/Bytes.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

class Clock;

// The bound on the output an outside program hands back through a file: the runners watch the
// file while the program runs, end the program once the file grows past the bound, and never
// read more than the bound into memory.
namespace OutputLimit {

inline constexpr std::int64_t maximumSize = 4 * 1024 * 1024;
// How often a running program's output file is measured, in seconds.
inline constexpr double checkInterval = 0.05;

class Exceeded : public std::runtime_error {
public:
    Exceeded();
};

// Whether the open file holds more than the maximum.
bool isExceeded(int file);

// The whole open file from its start. Throws Exceeded when it holds more than the maximum,
// std::system_error when it cannot be read.
Bytes read(int file);

// Measures the open file (through a descriptor of its own) every check interval on `clock`
// until the returned task is cancelled; calls `exceeded` once, on `executor`, when the file has
// grown past the maximum, and stops measuring. Throws std::system_error when the descriptor
// cannot be duplicated.
Task<void> watch(int file, const Executor& executor, std::shared_ptr<Clock> clock, std::function<void()> exceeded);

} // namespace OutputLimit

} // namespace quorvel

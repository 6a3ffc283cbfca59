#pragma once

#include <chrono>
#include <functional>

namespace quorvel::test {

// Checks the condition every few milliseconds until it holds or the time is up; returns whether
// it held. For results that another thread or process brings about.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace quorvel::test

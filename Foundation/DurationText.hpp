#pragma once

#include <string>

namespace quorvel {

// A duration as log lines give it: seconds with one decimal ("6.3 s").
std::string durationText(double seconds);

} // namespace quorvel

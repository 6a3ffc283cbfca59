#pragma once

#include <cstdio>
#include <string>

namespace quorvel::test {

// The "HH:MM:SS" text `seconds` after an "HH:MM:SS" text, within the day: how a loopback model
// answers with times inside the period its input names.
inline std::string clockAfter(const std::string& clock, int seconds)
{
    const int total = (std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60
                          + std::stoi(clock.substr(6, 2)) + seconds)
        % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return text;
}

} // namespace quorvel::test

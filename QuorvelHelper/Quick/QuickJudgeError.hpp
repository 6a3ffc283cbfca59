#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A screen judgment that could not be asked for (the screenshot would not encode).
class QuickJudgeError : public std::runtime_error {
public:
    explicit QuickJudgeError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace quorvel

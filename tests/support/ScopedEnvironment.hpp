#pragma once

#include <map>
#include <optional>
#include <string>

namespace quorvel::test {

// Sets environment variables for one scope and puts back what was there (or nothing).
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace quorvel::test

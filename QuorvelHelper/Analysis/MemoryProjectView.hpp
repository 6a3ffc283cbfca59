#pragma once

#include <string>

namespace quorvel {

// One project as the memory rule is shown it.
struct MemoryProjectView {
    std::string name;
    std::string about;

    friend bool operator==(const MemoryProjectView&, const MemoryProjectView&) = default;
};

} // namespace quorvel

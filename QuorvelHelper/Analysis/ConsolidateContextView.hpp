#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// A context the consolidation rule tidies, or only compares with; absent optionals write no key.
struct ConsolidateContextView {
    std::string id;
    std::string productivity;
    bool productivityFixed = false;
    std::string name;
    bool nameFixed = false;
    std::string about;
    bool compareOnly = false;
    std::vector<std::string> activities;
    std::optional<std::vector<std::string>> judgments;
    std::string project;
    bool projectFixed = false;
    bool canClose = false;
    std::optional<std::string> latest;

    friend bool operator==(const ConsolidateContextView&, const ConsolidateContextView&) = default;
};

} // namespace quorvel

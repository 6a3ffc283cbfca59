#pragma once

#include <string>
#include <vector>

namespace quorvel {

// One project as the model inputs show it: its short key ("p1"), name, description, example
// contexts ("name: about", or the bare name) and example clues.
struct ProjectView {
    std::string id;
    std::string name;
    std::string about;
    std::vector<std::string> contexts;
    std::vector<std::string> clues;

    friend bool operator==(const ProjectView&, const ProjectView&) = default;
};

} // namespace quorvel

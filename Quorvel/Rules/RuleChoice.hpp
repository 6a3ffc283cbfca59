#pragma once

#include <string>

namespace quorvel {

// One entry of a pop-up menu of the rule editor: the value it stands for and its title.
template <class T> struct RuleChoice {
    T value;
    std::string title;

    friend bool operator==(const RuleChoice&, const RuleChoice&) = default;
};

} // namespace quorvel

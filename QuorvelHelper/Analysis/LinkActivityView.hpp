#pragma once

#include <string>
#include <vector>

namespace quorvel {

// A new activity of the link rule, under its short key; every member is always written.
struct LinkActivityView {
    std::string activityID;
    std::string start;
    std::string end;
    std::string app;
    std::string text;
    std::vector<std::string> clues;
    std::string fixedContextID; // the key of the context its issue key ties it to, or empty

    friend bool operator==(const LinkActivityView&, const LinkActivityView&) = default;
};

} // namespace quorvel

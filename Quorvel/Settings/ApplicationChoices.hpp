#pragma once

#include <set>
#include <string>
#include <vector>

namespace quorvel {

class DesktopApps;

// An application the user may pick: the app id its windows are recorded under and its name.
struct ApplicationChoice {
    std::string appID;
    std::string name;

    friend bool operator==(const ApplicationChoice&, const ApplicationChoice&) = default;
};

// The installed applications (desktop entries that are not Hidden) sorted by name without regard
// to letter case, then by app id; an app id that several entries give appears once, one of
// `leftOut` not at all (the helper, whose entry names the app: it is part of the app).
std::vector<ApplicationChoice> applicationChoices(const DesktopApps& apps, const std::set<std::string>& leftOut = {});

} // namespace quorvel

#include "Quorvel/Settings/ApplicationChoices.hpp"

#include <algorithm>
#include <set>

#include "Platform/Desktop/DesktopApps.hpp"

namespace quorvel {

namespace {

std::string folded(const std::string& text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

std::vector<ApplicationChoice> applicationChoices(const DesktopApps& apps, const std::set<std::string>& leftOut)
{
    struct Sorted {
        std::string key;
        ApplicationChoice choice;
    };
    std::vector<Sorted> sorted;
    std::set<std::string, std::less<>> seen;
    for (const DesktopApps::Entry* entry : apps.listed()) {
        auto appID = DesktopApps::appID(*entry);
        if (leftOut.contains(appID) || !seen.insert(appID).second)
            continue;
        // The name the rows of the page show for the id.
        auto name = apps.name(appID).value_or(entry->name);
        sorted.push_back({ folded(name), { std::move(appID), std::move(name) } });
    }
    std::ranges::sort(sorted, [](const Sorted& a, const Sorted& b) {
        return a.key != b.key ? a.key < b.key : a.choice.appID < b.choice.appID;
    });
    std::vector<ApplicationChoice> result;
    result.reserve(sorted.size());
    for (auto& item : sorted)
        result.push_back(std::move(item.choice));
    return result;
}

} // namespace quorvel

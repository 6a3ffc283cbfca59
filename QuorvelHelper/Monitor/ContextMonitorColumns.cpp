#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

ContextMonitorColumnFitter::Limits ContextMonitorColumns::limits(int column)
{
    static constexpr std::array<double, 7> minimums { 120, 120, 60, 50, 72, 72, 74 };
    if (column == 6)
        return { 74, 74 };
    return { minimums.at(static_cast<std::size_t>(column)), 1e6 };
}

double ContextMonitorColumns::shownFillingWidth(double ownWidth, double othersWidth, double tableWidth)
{
    return std::max(ownWidth, tableWidth - othersWidth);
}

std::map<std::string, double> ContextMonitorColumns::savedWidths(const UserDefaults& defaults)
{
    const auto data = defaults.data(settingsKey);
    if (!data)
        return {};
    const auto json = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
    if (!json.is_object())
        return {};
    std::map<std::string, double> widths;
    for (const auto& [name, width] : json.items())
        if (width.is_number() && width.get<double>() > 0)
            widths.emplace(name, width.get<double>());
    return widths;
}

void ContextMonitorColumns::saveWidths(UserDefaults& defaults, const std::map<std::string, double>& widths)
{
    const std::string text = nlohmann::json(widths).dump();
    defaults.set(settingsKey, Bytes(text.begin(), text.end()));
}

} // namespace quorvel

#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

    // Takes up to `excess` points from the columns, in proportion to what each has above its
    // minimum, whole points at a time; gives what is left to take.
    int giveBack(ContextMonitorColumns::Widths& widths, const std::vector<int>& columns, int excess)
    {
        std::vector<int> slack;
        int totalSlack = 0;
        for (const int column : columns) {
            const int minimum = static_cast<int>(std::ceil(ContextMonitorColumns::limits(column).minimum));
            slack.push_back(std::max(widths.at(static_cast<std::size_t>(column)) - minimum, 0));
            totalSlack += slack.back();
        }
        const int taken = std::min(excess, totalSlack);
        if (taken <= 0)
            return excess;
        int left = taken;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            const int cut = static_cast<int>(static_cast<long long>(taken) * slack[index] / totalSlack);
            widths.at(static_cast<std::size_t>(columns[index])) -= cut;
            slack[index] -= cut;
            left -= cut;
        }
        // What the rounding left, a point at a time from the columns that still have some.
        for (std::size_t index = 0; left > 0; index = (index + 1) % columns.size()) {
            if (slack[index] > 0) {
                --widths.at(static_cast<std::size_t>(columns[index]));
                --slack[index];
                --left;
            }
        }
        return excess - taken;
    }

} // namespace

ContextMonitorColumns::Widths ContextMonitorColumns::shownWidths(const Widths& own, int tableWidth, std::optional<int> held)
{
    Widths shown = own;
    int total = 0;
    for (int column = 0; column < static_cast<int>(shown.size()); ++column) {
        const auto limit = limits(column);
        int& width = shown.at(static_cast<std::size_t>(column));
        width = static_cast<int>(std::clamp<double>(width, std::ceil(limit.minimum), limit.maximum));
        total += width;
    }
    if (total <= tableWidth) {
        shown.at(fillingColumn) += tableWidth - total;
        return shown;
    }
    std::vector<int> others;
    for (int column = 0; column < static_cast<int>(shown.size()); ++column)
        if (column != fillingColumn && column != held)
            others.push_back(column);
    int excess = total - tableWidth;
    if (held != fillingColumn)
        excess = giveBack(shown, { fillingColumn }, excess);
    excess = giveBack(shown, others, excess);
    if (held)
        giveBack(shown, { *held }, excess);
    return shown;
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

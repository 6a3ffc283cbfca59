#include "QuorvelHelper/Monitor/DayTotalBand.hpp"

#include <algorithm>
#include <iterator>

namespace quorvel::DayTotalBand {

std::vector<DayTotal::Slice> visibleSlices(std::span<const DayTotal::Slice> slices)
{
    std::vector<DayTotal::Slice> visible;
    std::ranges::copy_if(slices, std::back_inserter(visible), [](const DayTotal::Slice& slice) { return slice.seconds > 0; });
    return visible;
}

std::vector<double> segmentWidths(std::span<const DayTotal::Slice> slices, double totalWidth)
{
    const auto visible = visibleSlices(slices);
    double total = 0;
    for (const DayTotal::Slice& slice : visible)
        total += slice.seconds;
    std::vector<double> widths(visible.size(), 0.0);
    if (!(total > 0))
        return widths;
    const double gaps = std::max(0.0, static_cast<double>(visible.size()) - 1) * gap;
    const double available = std::max(0.0, totalWidth - gaps);
    for (std::size_t index = 0; index < visible.size(); ++index)
        widths[index] = visible[index].seconds * available / total;
    return widths;
}

std::optional<DayTotal::Kind> hoveredKind(
    std::span<const DayTotal::Slice> slices, double x, std::span<const double> widths)
{
    const auto visible = visibleSlices(slices);
    if (visible.empty())
        return std::nullopt;
    double sum = 0;
    for (std::size_t index = 0; index < visible.size() && index < widths.size(); ++index) {
        sum += widths[index] + gap;
        if (x < sum - gap / 2)
            return visible[index].kind;
    }
    return visible.back().kind;
}

} // namespace quorvel::DayTotalBand

#include "ContextCore/Day/Treemap.hpp"

#include <algorithm>
#include <numeric>

namespace quorvel::Treemap {

std::vector<Rect> squarify(std::span<const double> values, Rect rect)
{
    std::vector<Rect> result(values.size());
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (values[index] > 0)
            order.push_back(index);
    }
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t first, std::size_t second) { return values[first] > values[second]; });
    double sum = 0;
    for (const std::size_t index : order)
        sum += values[index];
    if (!(sum > 0) || !(rect.width > 0) || !(rect.height > 0))
        return result;

    const double scale = rect.width * rect.height / sum;
    std::vector<double> areas;
    areas.reserve(order.size());
    for (const std::size_t index : order)
        areas.push_back(values[index] * scale);

    Rect remaining = rect;
    for (std::size_t first = 0; first < areas.size();) {
        const double side = std::min(remaining.width, remaining.height);
        const double sideSquared = side * side;
        const double largest = areas[first];
        double rowSum = largest;
        double worst = std::max(sideSquared * largest / (largest * largest), largest * largest / (sideSquared * largest));
        std::size_t end = first + 1;
        for (; end < areas.size(); ++end) {
            const double sumWith = rowSum + areas[end];
            const double ratio
                = std::max(sideSquared * largest / (sumWith * sumWith), sumWith * sumWith / (sideSquared * areas[end]));
            if (ratio > worst)
                break;
            rowSum = sumWith;
            worst = ratio;
        }

        const double thickness = rowSum / side;
        double offset = 0;
        const bool alongLeftEdge = remaining.width >= remaining.height;
        for (std::size_t item = first; item < end; ++item) {
            const double length = areas[item] / thickness;
            result[order[item]] = alongLeftEdge
                ? Rect { remaining.minX(), remaining.minY() + offset, thickness, length }
                : Rect { remaining.minX() + offset, remaining.minY(), length, thickness };
            offset += length;
        }
        if (alongLeftEdge)
            remaining = { remaining.minX() + thickness, remaining.minY(), remaining.width - thickness, remaining.height };
        else
            remaining = { remaining.minX(), remaining.minY() + thickness, remaining.width, remaining.height - thickness };
        first = end;
    }
    return result;
}

} // namespace quorvel::Treemap

#include "SharedUI/Contexts/ContextFill.hpp"

#include <algorithm>

namespace quorvel {

double ContextFill::stripeOpacity() const
{
    return dim * std::min(base + 0.15, 1.0);
}

std::vector<ContextFill::Segment> ContextFill::stripes(double width, double height)
{
    std::vector<Segment> segments;
    if (width <= 0 || height <= 0)
        return segments;
    for (double x = -height; x < width; x += stripeSpacing)
        segments.push_back({ { x, height }, { x + height, 0 } });
    return segments;
}

Rect ProvisionalFill::outline(Rect frame) const
{
    const double inset = std::min({ lineWidth / 2, frame.width / 2, frame.height / 2 });
    return { frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset };
}

} // namespace quorvel

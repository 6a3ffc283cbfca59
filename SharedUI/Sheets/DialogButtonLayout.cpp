#include "SharedUI/Sheets/DialogButtonLayout.hpp"

#include <algorithm>

namespace quorvel {

double DialogButtonLayout::share(std::size_t count, double width) const
{
    const double gaps = count > 1 ? static_cast<double>(count - 1) : 0;
    return (width - spacing_ * gaps) / static_cast<double>(std::max<std::size_t>(count, 1));
}

bool DialogButtonLayout::fitsSideBySide(std::span<const Size> idealSizes, double share)
{
    // Written so that a width that is not a number stacks the buttons.
    return std::all_of(idealSizes.begin(), idealSizes.end(), [&](const Size& size) { return size.width <= share; });
}

Size DialogButtonLayout::sizeThatFits(std::span<const Size> idealSizes, std::optional<double> proposedWidth) const
{
    const std::size_t count = idealSizes.size();
    double width = 0;
    if (proposedWidth) {
        width = *proposedWidth;
    } else {
        for (const Size& size : idealSizes)
            width += size.width;
        width += spacing_ * (count > 1 ? static_cast<double>(count - 1) : 0);
    }
    if (fitsSideBySide(idealSizes, share(count, width))) {
        double tallest = 0;
        for (const Size& size : idealSizes)
            tallest = std::max(tallest, size.height);
        return { width, tallest };
    }
    double height = spacing_ * static_cast<double>(count - 1);
    for (const Size& size : idealSizes)
        height += size.height;
    return { width, height };
}

std::vector<Rect> DialogButtonLayout::place(std::span<const Size> idealSizes, const Rect& bounds) const
{
    const std::size_t count = idealSizes.size();
    const double each = share(count, bounds.width);
    std::vector<Rect> frames(count);
    if (fitsSideBySide(idealSizes, each)) {
        for (std::size_t index = 0; index < count; ++index)
            frames[index] = { bounds.x + static_cast<double>(index) * (each + spacing_), bounds.y, each, idealSizes[index].height };
        return frames;
    }
    double y = bounds.y;
    for (std::size_t index = count; index-- > 0;) {
        frames[index] = { bounds.x, y, bounds.width, idealSizes[index].height };
        y += idealSizes[index].height + spacing_;
    }
    return frames;
}

} // namespace quorvel

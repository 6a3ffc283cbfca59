#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// Lays a dialog's buttons side by side at equal widths, or, when any button's ideal width is
// wider than its share of the row, stacks them at the row's full width with the last one on top.
class DialogButtonLayout {
public:
    explicit DialogButtonLayout(double spacing = 8)
        : spacing_(spacing)
    {
    }

    // The row's size for the proposed width (without one: the ideal widths and the gaps).
    Size sizeThatFits(std::span<const Size> idealSizes, std::optional<double> proposedWidth) const;
    // Each button's frame inside `bounds`, in the order given.
    std::vector<Rect> place(std::span<const Size> idealSizes, const Rect& bounds) const;

    double spacing() const { return spacing_; }

private:
    double share(std::size_t count, double width) const;
    static bool fitsSideBySide(std::span<const Size> idealSizes, double share);

    double spacing_;
};

} // namespace quorvel

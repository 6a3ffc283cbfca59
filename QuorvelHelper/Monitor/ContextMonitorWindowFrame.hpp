#pragma once

#include <optional>
#include <utility>

#include "Foundation/Geometry.hpp"

namespace quorvel::ContextMonitorWindowFrame {

// Where the monitor window opens: the saved size (else 960 x 560), at least 720 x 440 but never
// larger than the screen's available area, centred on that area at every opening. A saved
// number that is not finite and positive counts as nothing saved.

inline constexpr Size defaultSize { 960, 560 };
inline constexpr Size minimumSize { 720, 440 };

Rect frame(const std::optional<std::pair<double, double>>& saved, const Rect& available);

} // namespace quorvel::ContextMonitorWindowFrame

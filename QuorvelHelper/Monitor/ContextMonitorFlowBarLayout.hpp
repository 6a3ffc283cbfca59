#pragma once

#include "SharedUI/FlowBar/FlowBarContent.hpp"

namespace quorvel {

// Where the monitor's toolbar flow bar places the pieces of a FlowBarContent: a slimmer bar than
// the main window's, 32 points high, with a small switch button, the compact count badge, and
// today's time and share on one line (flow on) or the status line (flow off).
namespace ContextMonitorFlowBarLayout {

inline constexpr double height = 32;
inline constexpr double buttonSide = 28;
inline constexpr double symbolSize = 13;

// The count badge: compact, marked over budget only while flow is on.
FlowBarCount countBadge(const FlowBarContent& content);
FlowBarContent::Layout layout(const FlowBarContent& content, const TextMeasure& measure, AppLanguage::Resolved language);

} // namespace ContextMonitorFlowBarLayout

} // namespace quorvel

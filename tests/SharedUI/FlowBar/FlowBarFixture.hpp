#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "SharedUI/FlowBar/FlowBar.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel::test {

// What a flow bar reads, over settings in a temporary folder, a virtual clock, no store and a
// flow state the test sets.
class FlowBarFixture : public testing::Test {
protected:
    SettingsFixture settings;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FlowState flow;
    FlowModeState state { { settings.app, settings.shared, settings.center, [this] { return flow; }, [](bool) { return true; },
        [](UsageEvent) {} } };
    TodayTotals totals { MainExecutor::get(),
        { nullptr, settings.app, clock, [] { return AppCalendar("en_US", "UTC"); }, settings.center } };
    FlowBarDisplay display { settings.app, settings.center };

    FlowBar::Sources barSources()
    {
        return { &state, &totals, &display, settings.app, clock, [] { return AppCalendar("en_US", "UTC"); },
            [] { return AppLanguage::Resolved::english; }, {} };
    }

    void setFlow(FlowState::Phase phase)
    {
        flow.phase = phase;
        state.refresh();
    }
};

} // namespace quorvel::test

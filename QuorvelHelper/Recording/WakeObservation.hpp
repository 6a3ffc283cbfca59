#pragma once

#include <functional>
#include <memory>

#include "Foundation/Executor.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

// Calls `onWake` on `executor` each time the machine wakes from sleep, until the observation
// goes; none without a source.
std::unique_ptr<AwaySubscription> observeWake(
    const std::shared_ptr<AwayEventSource>& source, Executor executor, std::function<void()> onWake);

} // namespace quorvel

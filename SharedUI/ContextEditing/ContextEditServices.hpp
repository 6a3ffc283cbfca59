#pragma once

#include <functional>
#include <memory>

#include "AppSupport/UsageEvent.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"

namespace quorvel {

class ContextStore;

// What the context edit actions work with: the program's store (none when it could not be
// opened), the usage reporter, the main executor and the wall clock. Tests hand in a store on a
// temporary file and a recorder of events.
struct ContextEditServices {
    std::function<std::shared_ptr<ContextStore>()> store;
    std::function<void(UsageEvent)> track;
    Executor executor;
    std::function<Date()> now;

    // The program's own: AppChannel::store(), UsageReporter::shared(), the main executor, Date::now().
    static ContextEditServices shared();
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/ContextEditing/ContextEditFailure.hpp"

namespace quorvel {

class ContextStore;

// What the context edit actions work with: the program's store (none when it could not be
// opened), the usage reporter, the main executor, the wall clock and where failed edits are
// reported. Tests hand in a store on a temporary file and recorders of events and failures.
struct ContextEditServices {
    std::function<std::shared_ptr<ContextStore>()> store;
    std::function<void(UsageEvent)> track;
    Executor executor;
    std::function<Date()> now;
    std::function<void(ContextEditFailure)> fail; // none: failures are not reported

    // The program's own: AppChannel::store(), UsageReporter::shared(), the main executor,
    // Date::now() and ContextEditFeedback::shared().
    static ContextEditServices shared();

    // Reports a failure of `action` through `fail`, with the store's error (none: no store).
    std::function<void(std::optional<std::string> error)> failure(std::string action) const;
};

} // namespace quorvel

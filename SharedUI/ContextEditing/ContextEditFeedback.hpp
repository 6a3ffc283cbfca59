#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditFailure.hpp"

namespace quorvel {

// Where a program's context edits report what failed, so that a failure is never taken for
// success: each one is logged (category "context") and the latest is kept for a few seconds for
// the windows' one-line notice. Answers that are no failure (nothing changed, a flag that was
// already there) are never reported. Main executor only.
class ContextEditFeedback {
public:
    static constexpr double noticeSeconds = 6;

    struct Sources {
        std::shared_ptr<Clock> clock; // times the notice
        Executor executor; // the main executor, where the notice ends
    };

    // The program's own, made on first use over the runtime's clock and the main executor.
    static std::shared_ptr<ContextEditFeedback> shared();

    explicit ContextEditFeedback(Sources sources);
    ContextEditFeedback(const ContextEditFeedback&) = delete; // its timer holds it by address
    ContextEditFeedback& operator=(const ContextEditFeedback&) = delete;

    // Logs the failure and shows it for noticeSeconds, in place of any earlier one.
    void report(ContextEditFailure failure);

    // The failure to show; none once its time is over.
    const std::optional<ContextEditFailure>& latest() const { return latest_; }
    // Told when latest() changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The notice's one line for a failure, in the app language.
    static std::string noticeText(const ContextEditFailure& failure, AppLanguage::Resolved language);

private:
    void expire();

    Sources sources_;
    Log log_ { "context" };
    std::optional<ContextEditFailure> latest_;
    BootTimer expiry_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel

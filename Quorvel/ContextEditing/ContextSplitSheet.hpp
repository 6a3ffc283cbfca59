#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "Quorvel/ContextEditing/SessionSplitForm.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

// The split sheet: the form over the sheet's sessions and merged contexts, Cancel and Split.
// Split stays busy until the split answers; meanwhile Cancel (and Escape) wait. A split that
// moved the sessions closes the sheet (the request does); one that did not keeps it open with
// "sessionSplitError" under the form and Split enabled again. Main executor only.
class ContextSplitSheet {
public:
    // Moves the sessions; the receiving context's id, none when nothing was moved.
    using Split = std::function<boost::asio::awaitable<std::optional<std::int64_t>>(SessionSplitForm::Split split)>;

    struct Environment {
        Split split;
        std::function<void()> cancel; // closes the sheet
        Executor executor; // where a split runs: the main executor
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
    };

    static std::shared_ptr<ContextSplitSheet> make(const ContextSplitRequest::Sheet& sheet, Environment environment);

    // The window's split for a sheet: through the request, which closes the sheet and picks the
    // selection.
    static Split splitting(std::shared_ptr<ContextSplitRequest> request, MainContextEditActions actions,
        ContextSplitRequest::Sheet sheet, ContextSplitRequest::ShownDay shown);

    ContextSplitSheet(const ContextSplitSheet&) = delete;
    ContextSplitSheet& operator=(const ContextSplitSheet&) = delete;

    SessionSplitForm& form() { return form_; }
    const SessionSplitForm& form() const { return form_; }
    bool isSplitting() const { return isSplitting_; }
    const std::optional<std::string>& error() const { return error_; }
    AppLanguage::Resolved language() const { return environment_.language; }
    // Told when the form, the busy state or the error changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The frame: the title, Cancel and Split as they are now.
    DialogSheet dialog() const;

    // Split's action: starts the split when the form allows one and none runs.
    void submit();

private:
    ContextSplitSheet(const ContextSplitRequest::Sheet& sheet, Environment environment);
    static boost::asio::awaitable<void> run(std::shared_ptr<ContextSplitSheet> self, SessionSplitForm::Split split);

    Environment environment_;
    SessionSplitForm form_;
    bool isSplitting_ = false;
    std::optional<std::string> error_;
    ChangeCallbacks::Id formListener_ = 0;
    ChangeCallbacks onChange_;
    std::weak_ptr<ContextSplitSheet> self_;
};

} // namespace quorvel

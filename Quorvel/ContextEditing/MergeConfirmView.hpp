#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

// The merge sheet's confirmation: the source's card above the target's, Cancel and Merge. The
// cards load through the store's merge links, so a card shows the context an id ended in; Merge
// stays off until both loaded and sends the ids the sheet opened with. Merge is busy until the
// store answers, and Cancel (and Escape) wait for it: a merge closes the sheet and leaves the
// survivor as the window's pending selection; nothing merged keeps the sheet open with
// "contextMergeError" under the cards and Merge enabled again. Main executor only.
class MergeConfirmView {
public:
    struct Environment {
        ContextEditServices services; // what the merge goes through, the main executor and the clock
        std::shared_ptr<ProjectCatalog> catalog;
        std::shared_ptr<ContextMergeRequest> request;
        AppCalendar calendar;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
    };

    // A context as its card shows it; a context not (yet) loaded keeps the card's height with
    // single spaces.
    struct Card {
        std::string name;
        std::optional<ProjectRecord> project;
        std::string summary; // productivity, then "open" for an open context
        std::string started; // when it was made

        friend bool operator==(const Card&, const Card&) = default;
    };

    // Starts loading both cards.
    static std::shared_ptr<MergeConfirmView> make(std::int64_t sourceID, std::int64_t targetID, Environment environment);
    ~MergeConfirmView();
    MergeConfirmView(const MergeConfirmView&) = delete;
    MergeConfirmView& operator=(const MergeConfirmView&) = delete;

    std::int64_t sourceID() const { return sourceID_; }
    std::int64_t targetID() const { return targetID_; }
    const std::optional<ContextRecord>& source() const { return source_; }
    const std::optional<ContextRecord>& target() const { return target_; }
    bool isLoading() const { return isLoading_; }
    bool isMerging() const { return isMerging_; }
    const std::optional<std::string>& error() const { return error_; }
    AppLanguage::Resolved language() const { return environment_.language; }
    // Told when a card, the busy state or the error changed.
    ChangeCallbacks& onChange() { return onChange_; }

    Card card(const std::optional<ContextRecord>& context) const;
    // The frame: the title, Cancel and Merge as they are now.
    DialogSheet dialog() const;

    // Merge's action: starts the merge when both cards are loaded and none runs.
    void merge();

private:
    MergeConfirmView(std::int64_t sourceID, std::int64_t targetID, Environment environment);
    static boost::asio::awaitable<void> load(std::shared_ptr<MergeConfirmView> self);
    static boost::asio::awaitable<void> run(std::shared_ptr<MergeConfirmView> self);

    std::int64_t sourceID_;
    std::int64_t targetID_;
    Environment environment_;
    std::optional<ContextRecord> source_;
    std::optional<ContextRecord> target_;
    bool isLoading_ = true;
    bool isMerging_ = false;
    std::optional<std::string> error_;
    ChangeCallbacks::Id catalogListener_ = 0;
    ChangeCallbacks onChange_;
    std::weak_ptr<MergeConfirmView> self_; // the view as its buttons and its tasks hold it
};

} // namespace quorvel

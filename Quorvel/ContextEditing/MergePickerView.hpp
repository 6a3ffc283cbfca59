#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/MergeCandidates.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

// The merge sheet's picker: a search field over a list of targets. Without a search text (spaces
// and tabs trimmed at both ends) it offers the recent merge candidates, with one the store's
// search (at most 50, the source left out). The highlighted row is what Return chooses; the
// arrows move it, held at the ends, and every edit of the text puts it back on the first row.
// A search starts only when the trimmed text changed, and only the newest search lands.
// Choosing turns the request's sheet to its confirmation. Main executor only.
class MergePickerView : public std::enable_shared_from_this<MergePickerView> {
public:
    static constexpr double rowHeight = 44;
    static constexpr double listInset = 4;
    static constexpr double maximumListHeight = 360;
    static constexpr std::int64_t searchLimit = 50;

    struct Environment {
        ContextEditServices services; // the store, the main executor and the clock
        std::shared_ptr<MergeCandidates> candidates;
        std::shared_ptr<ProjectCatalog> catalog;
        std::shared_ptr<ContextMergeRequest> request;
        AppCalendar calendar;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
    };

    // One offered context as a row shows it.
    struct Row {
        ContextRecord context;
        std::optional<ProjectRecord> project; // the badge after the name
        std::string detail; // open or not, last activity and productivity, joined by " · "
    };

    // Runs the first search (with the empty text) and follows the candidates.
    static std::shared_ptr<MergePickerView> make(std::int64_t sourceID, Environment environment);
    ~MergePickerView();
    MergePickerView(const MergePickerView&) = delete;
    MergePickerView& operator=(const MergePickerView&) = delete;

    std::int64_t sourceID() const { return sourceID_; }
    const std::string& query() const { return query_; }
    int highlighted() const { return highlighted_; }
    // Searches started and not yet landed or dropped.
    bool isSearching() const { return running_ > 0; }
    AppLanguage::Resolved language() const { return environment_.language; }
    // Told when the rows, the query or the highlight changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The offered contexts, in order.
    std::vector<ContextRecord> rows() const;
    std::vector<Row> rowModels() const;
    // The list's height for `count` rows: 44 each and 4 above and below, at most 360.
    static double listHeight(std::size_t count);

    // The frame: the title and Cancel.
    DialogSheet dialog() const;

    void setQuery(std::string query);
    // The pointer entered a row.
    void setHighlighted(int index);
    // Down and Up: true, as the field never sees them, whether or not the highlight moved.
    bool moveDown();
    bool moveUp();
    // Return: chooses the highlighted row when it is one.
    void submit();
    void choose(const ContextRecord& context);

private:
    MergePickerView(std::int64_t sourceID, Environment environment);
    void search();
    static boost::asio::awaitable<void> find(std::shared_ptr<MergePickerView> self, std::string text, std::int64_t generation);

    std::int64_t sourceID_;
    Environment environment_;
    std::string query_;
    std::string searchedText_;
    std::vector<ContextRecord> found_;
    int highlighted_ = 0;
    std::int64_t generation_ = 0;
    int running_ = 0;
    ChangeCallbacks::Id candidatesListener_ = 0;
    ChangeCallbacks::Id catalogListener_ = 0;
    ChangeCallbacks onChange_;
};

} // namespace quorvel

#pragma once

#include <memory>

#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "Quorvel/ContextEditing/ContextFlagRequest.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "Quorvel/ContextEditing/NewProjectRequest.hpp"

namespace quorvel {

// The six request objects of one main window, through which its menus, rows and inspector ask
// for edits, and the selections that the merge and split sheets leave pending for the window.
// Main thread only.
struct MainWindowRequests {
    std::shared_ptr<NewProjectRequest> newProject = std::make_shared<NewProjectRequest>();
    std::shared_ptr<ContextMergeRequest> merge = std::make_shared<ContextMergeRequest>();
    std::shared_ptr<ContextSplitRequest> split;
    std::shared_ptr<ContextRenameRequest> rename = std::make_shared<ContextRenameRequest>();
    std::shared_ptr<ContextFlagRequest> flag = std::make_shared<ContextFlagRequest>();
    std::shared_ptr<ContextDeleteRequest> delete_ = std::make_shared<ContextDeleteRequest>();

    explicit MainWindowRequests(ContextSplitRequest::StoreSource store)
        : split(ContextSplitRequest::make(std::move(store)))
    {
    }

    // A sheet, alert or popover of the window is asked for or shown.
    bool isAnyOpen() const;

    // Hands the pending selections to the content, which clears and applies them at its moments;
    // a split's new pending selection is applied at once. The content must outlive the requests'
    // listeners, which hold it weakly.
    void attach(const std::shared_ptr<ContentView>& content) const;

    // Once the merged-away context has left the shown day, its survivor is selected (nothing when
    // the survivor is not on that day either).
    static void applyPendingMerge(ContextMergeRequest& merge, ContentView& content);
    // Once the context a split made is on the shown day, it is selected.
    static void applyPendingSplit(ContextSplitRequest& split, ContentView& content);
};

} // namespace quorvel

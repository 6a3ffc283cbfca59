#include "Quorvel/Commands/MainWindowRequests.hpp"

namespace quorvel {

bool MainWindowRequests::isAnyOpen() const
{
    return rename->target.get() || merge->sheet.get() || split->sheet.get() || split->isUnavailable.get()
        || delete_->context.get() || newProject->target.get() || flag->isPopoverShown.get();
}

void MainWindowRequests::attach(const std::shared_ptr<ContentView>& content) const
{
    const std::weak_ptr<ContentView> weak = content;
    content->setPendingSelections({
        [merge = merge, split = split] {
            merge->pendingSelection.set(std::nullopt);
            split->pendingSelection.set(std::nullopt);
        },
        [merge = merge, split = split, weak] {
            if (const auto view = weak.lock()) {
                applyPendingMerge(*merge, *view);
                applyPendingSplit(*split, *view);
            }
        },
    });
    // The request holds this listener, so the listener holds the request only weakly.
    split->pendingSelection.onChange().add([split = std::weak_ptr<ContextSplitRequest>(split), weak] {
        const auto view = weak.lock();
        const auto request = split.lock();
        if (view && request)
            applyPendingSplit(*request, *view);
    });
}

void MainWindowRequests::applyPendingMerge(ContextMergeRequest& merge, ContentView& content)
{
    const auto pending = merge.pendingSelection.get();
    if (!pending)
        return;
    const auto layout = content.currentLayout();
    const auto& contexts = layout.snapshot.contexts;
    if (contexts.contains(pending->source))
        return; // the reload that removes it has not come yet
    merge.pendingSelection.set(std::nullopt);
    content.setSelection(contexts.contains(pending->target)
            ? std::optional<ContextSelection>(ContextSelection::context(pending->target))
            : std::nullopt);
}

void MainWindowRequests::applyPendingSplit(ContextSplitRequest& split, ContentView& content)
{
    const auto pending = split.pendingSelection.get();
    if (!pending || !content.currentLayout().snapshot.contexts.contains(*pending))
        return;
    split.pendingSelection.set(std::nullopt);
    content.setSelection(ContextSelection::context(*pending));
}

} // namespace quorvel

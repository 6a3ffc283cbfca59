#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "Quorvel/ContextEditing/MergeCandidates.hpp"
#include "Quorvel/ContextEditing/NewProjectRequest.hpp"
#include "Quorvel/Projects/ProjectSheetWidget.hpp"
#include "Quorvel/ContextEditing/ContextMergeSheetWidget.hpp"
#include "Quorvel/ContextEditing/ContextSplitSheetWidget.hpp"
#include "Quorvel/ContextEditing/ContextRenameSheetWidget.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"

class QWidget;

namespace quorvel {

class StoreNewContextSheet;

// The sheets of a main window, each modal to the window: while the rename request holds a target,
// the rename sheet for it, saving through renameContext (a new target replaces the sheet on
// screen); while the merge or split request holds a sheet, the merge or split sheet for it (a new
// opening replaces the one on screen); while the content is adding a context, the new context
// sheet, which shows today's timeline once it made one; while the new-project request holds a
// target, the project sheet for a new project, whose saved project the target context moves into.
// When a sheet goes away (Cancel, a save, the window manager), its request is emptied.
class ContextEditSheets {
public:
    struct Requests {
        std::shared_ptr<ContextRenameRequest> renaming;
        std::shared_ptr<ContentView> content; // none: no new context sheet; splits show today
        std::shared_ptr<ContextMergeRequest> merging; // none: no merge sheet
        std::shared_ptr<ContextSplitRequest> splitting; // none: no split sheet
        std::shared_ptr<NewProjectRequest> newProject; // none: no project sheet
    };
    struct Sources {
        MainContextEditActions actions; // what the rename sheet saves through
        ContextEditServices services; // what the new context sheet saves through
        std::function<std::shared_ptr<ProjectCatalog>()> catalog; // the projects it offers, asked when it opens
        std::function<AppLanguage::Resolved()> language;
        std::function<std::shared_ptr<MergeCandidates>()> candidates; // the merge picker's recent contexts
        std::function<AppCalendar()> calendar; // the app-language calendar
    };

    // The window must outlive this object.
    ContextEditSheets(QWidget& window, Requests requests, Sources sources);
    ~ContextEditSheets();
    ContextEditSheets(const ContextEditSheets&) = delete;
    ContextEditSheets& operator=(const ContextEditSheets&) = delete;

    // The sheets on screen; none while their request is empty.
    ContextRenameSheetWidget* renameSheet() const { return renameSheet_; }
    NewContextSheetWidget* newContextSheet() const { return newContextSheet_; }
    ContextMergeSheetWidget* mergeSheet() const { return mergeSheet_; }
    ContextSplitSheetWidget* splitSheet() const { return splitSheet_; }
    ProjectSheetWidget* projectSheet() const { return projectSheet_; }

private:
    void renameRequestChanged();
    void addingChanged();
    void mergeRequestChanged();
    void splitRequestChanged();
    void newProjectRequestChanged();

    QWidget& window_;
    Requests requests_;
    Sources sources_;
    ChangeCallbacks::Id renameListener_ = 0;
    ChangeCallbacks::Id mergeListener_ = 0;
    ChangeCallbacks::Id splitListener_ = 0;
    ChangeCallbacks::Id newProjectListener_ = 0;
    ModelListeners<ContentView::Change>::Id contentListener_ = 0;
    QPointer<ContextRenameSheetWidget> renameSheet_;
    QPointer<NewContextSheetWidget> newContextSheet_;
    QPointer<ContextMergeSheetWidget> mergeSheet_;
    QPointer<ContextSplitSheetWidget> splitSheet_;
    QPointer<ProjectSheetWidget> projectSheet_;
    std::optional<Uuid> shownMergeID_;
    std::optional<Uuid> shownSplitID_;
    std::unique_ptr<StoreNewContextSheet> newContext_;
};

} // namespace quorvel

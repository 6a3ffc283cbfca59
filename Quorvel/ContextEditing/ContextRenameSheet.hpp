#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"
#include "SharedUI/Sheets/SheetSaving.hpp"

namespace quorvel {

// The rename sheet of a context: the name field, Cancel and Save. Save is off while the name is
// blank (after trimming spaces and line breaks) and while a save runs; it saves the trimmed name,
// closes the sheet when that worked and otherwise shows "contextSaveError" under the field, which
// the next edit of the name takes away. Main executor only.
class ContextRenameSheet {
public:
    using Save = SheetSaving::Save;

    struct Environment {
        Save save;
        std::function<void()> dismiss; // closes the presented sheet
        Executor executor; // where a save runs: the main executor
        std::function<AppLanguage::Resolved()> language;
    };

    static std::shared_ptr<ContextRenameSheet> make(std::string name, Environment environment);

    // The window's save for a target: the name it started from is saved at once without a store
    // call; any other goes to renameContext.
    static Save renaming(MainContextEditActions actions, ContextRenameRequest::Target target);

    ContextRenameSheet(const ContextRenameSheet&) = delete;
    ContextRenameSheet& operator=(const ContextRenameSheet&) = delete;

    const std::string& name() const { return saving_.name(); }
    std::optional<std::string> error() const { return saving_.error(); }
    bool isSaving() const { return saving_.isSaving(); }
    bool canSave() const { return saving_.canSave(); }
    AppLanguage::Resolved language() const { return saving_.language(); }
    // Told whenever the name, the error or the saving state changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The frame: title, no message, Cancel and Save as they are now.
    DialogSheet dialog() const;

    void setName(std::string name);
    // Save's action: starts saving the trimmed name unless it is blank or a save runs.
    void submit();

private:
    ContextRenameSheet(std::string name, Environment environment);

    Save save_;
    SheetSaving saving_;
    ChangeCallbacks onChange_;
    std::weak_ptr<ContextRenameSheet> self_; // the sheet as its buttons and its save hold it
};

} // namespace quorvel

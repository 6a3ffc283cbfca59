#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/ContextEditing/ContextRenameRequest.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

class QWidget;

namespace quorvel {

class ContextRenameSheetWidget;

// The sheets of a main window's edit requests: while the rename request holds a target, the
// rename sheet for it, modal to the window, saving through renameContext. A new target replaces
// the sheet on screen; when the sheet goes away (Cancel, a save, the window manager), the request
// is emptied.
class ContextEditSheets {
public:
    struct Requests {
        std::shared_ptr<ContextRenameRequest> renaming;
    };

    // The window must outlive this object.
    ContextEditSheets(QWidget& window, Requests requests, MainContextEditActions actions,
        std::function<AppLanguage::Resolved()> language);
    ~ContextEditSheets();
    ContextEditSheets(const ContextEditSheets&) = delete;
    ContextEditSheets& operator=(const ContextEditSheets&) = delete;

    // The rename sheet on screen; none while the request is empty.
    ContextRenameSheetWidget* renameSheet() const { return renameSheet_; }

private:
    void renameRequestChanged();

    QWidget& window_;
    Requests requests_;
    MainContextEditActions actions_;
    std::function<AppLanguage::Resolved()> language_;
    ChangeCallbacks::Id renameListener_ = 0;
    QPointer<ContextRenameSheetWidget> renameSheet_;
};

} // namespace quorvel

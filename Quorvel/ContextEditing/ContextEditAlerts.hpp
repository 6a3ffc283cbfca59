#pragma once

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QPointer>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

class QWidget;

namespace quorvel {

// The alerts of a main window's edit requests: the confirmation of a deletion and the note that
// a context cannot be split. Each is modal to the window, shows while its request is set, and
// clears the request when it goes away, whichever button closed it. Confirming a deletion starts
// the deletion of the context that was pending when the alert was shown; the alert does not wait
// for it. Texts with a context's name are plain text.
class ContextEditAlerts {
public:
    struct Requests {
        std::shared_ptr<ContextDeleteRequest> deleting;
        std::shared_ptr<ContextSplitRequest> splitting;
    };

    // The window must outlive this object.
    ContextEditAlerts(QWidget& window, Requests requests, MainContextEditActions actions,
        std::function<AppLanguage::Resolved()> language);
    ~ContextEditAlerts();
    ContextEditAlerts(const ContextEditAlerts&) = delete;
    ContextEditAlerts& operator=(const ContextEditAlerts&) = delete;

    // The alerts on screen; none while their request is empty.
    QMessageBox* deleteAlert() const { return deleteAlert_; }
    QMessageBox* splitAlert() const { return splitAlert_; }

private:
    void deleteRequestChanged();
    void splitRequestChanged();

    QWidget& window_;
    Requests requests_;
    MainContextEditActions actions_;
    std::function<AppLanguage::Resolved()> language_;
    ChangeCallbacks::Id deleteListener_ = 0;
    ChangeCallbacks::Id splitListener_ = 0;
    QPointer<QMessageBox> deleteAlert_;
    QPointer<QMessageBox> splitAlert_;
};

} // namespace quorvel

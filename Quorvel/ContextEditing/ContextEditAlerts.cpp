#include "Quorvel/ContextEditing/ContextEditAlerts.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Sheets/AlertBox.hpp"

namespace quorvel {

namespace {

QString alertText(std::string_view key, AppLanguage::Resolved language)
{
    return QString::fromStdString(localizedString(key, language));
}

// An alert of the window that deletes itself once closed; its texts are set by the caller.
QMessageBox* makeAlert(QWidget& window)
{
    auto* alert = new AlertBox(&window); // owned by the window until it closes
    alert->setAttribute(Qt::WA_DeleteOnClose);
    return alert;
}

} // namespace

ContextEditAlerts::ContextEditAlerts(QWidget& window, Requests requests, MainContextEditActions actions,
    std::function<AppLanguage::Resolved()> language)
    : window_(window)
    , requests_(std::move(requests))
    , actions_(std::move(actions))
    , language_(std::move(language))
{
    deleteListener_ = requests_.deleting->context.onChange().add([this] { deleteRequestChanged(); });
    splitListener_ = requests_.splitting->isUnavailable.onChange().add([this] { splitRequestChanged(); });
    deleteRequestChanged();
    splitRequestChanged();
}

ContextEditAlerts::~ContextEditAlerts()
{
    requests_.deleting->context.onChange().remove(deleteListener_);
    requests_.splitting->isUnavailable.onChange().remove(splitListener_);
    delete deleteAlert_;
    delete splitAlert_;
}

void ContextEditAlerts::deleteRequestChanged()
{
    const auto& pending = requests_.deleting->context.get();
    if (!pending) {
        if (deleteAlert_)
            deleteAlert_->close();
        return;
    }
    if (deleteAlert_)
        return;
    deleteAlert_ = makeAlert(window_);
    QPushButton* confirm = deleteAlert_->addButton(QString(), QMessageBox::DestructiveRole);
    QPushButton* cancel = deleteAlert_->addButton(QString(), QMessageBox::RejectRole);
    QtLanguage::follow(*deleteAlert_, [this, alert = deleteAlert_, confirm, cancel, name = pending->name] {
        const auto language = language_();
        alert->setText(QString::fromStdString(localizedString(localized::contextDeleteAlertTitle(name), language)));
        alert->setInformativeText(alertText("contextDeleteAlertMessage", language));
        confirm->setText(alertText("commonDelete", language));
        cancel->setText(alertText("commonCancel", language));
    });
    deleteAlert_->setDefaultButton(cancel);
    deleteAlert_->setEscapeButton(cancel);
    QObject::connect(deleteAlert_, &QMessageBox::buttonClicked, deleteAlert_,
        [actions = actions_, confirm, contextID = pending->id](QAbstractButton* clicked) {
            if (clicked == confirm)
                actions.start(actions.deleteContext(contextID));
        });
    QObject::connect(deleteAlert_, &QMessageBox::finished, deleteAlert_, [this] {
        deleteAlert_ = nullptr; // it deletes itself later; a new request shows a new one
        requests_.deleting->context.set(std::nullopt);
    });
    deleteAlert_->open();
}

void ContextEditAlerts::splitRequestChanged()
{
    if (!requests_.splitting->isUnavailable.get()) {
        if (splitAlert_)
            splitAlert_->close();
        return;
    }
    if (splitAlert_)
        return;
    splitAlert_ = makeAlert(window_);
    // The app's own text: Qt's standard buttons would stay in English.
    QPushButton* ok = splitAlert_->addButton(QString(), QMessageBox::AcceptRole);
    QtLanguage::follow(*splitAlert_, [this, alert = splitAlert_, ok] {
        const auto language = language_();
        alert->setText(alertText("sessionSplitUnavailableTitle", language));
        alert->setInformativeText(alertText("sessionSplitUnavailableMessage", language));
        ok->setText(alertText("commonOK", language));
    });
    splitAlert_->setDefaultButton(ok);
    splitAlert_->setEscapeButton(ok);
    QObject::connect(splitAlert_, &QMessageBox::finished, splitAlert_, [this] {
        splitAlert_ = nullptr;
        requests_.splitting->isUnavailable.set(false);
    });
    splitAlert_->open();
}

} // namespace quorvel

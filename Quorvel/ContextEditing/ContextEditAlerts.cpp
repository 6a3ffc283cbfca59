#include "Quorvel/ContextEditing/ContextEditAlerts.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

QString alertText(std::string_view key, AppLanguage::Resolved language)
{
    return QString::fromStdString(localizedString(key, language));
}

// A window-modal alert that deletes itself once closed.
QMessageBox* makeAlert(QWidget& window, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(&window); // owned by the window until it closes
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title);
    alert->setInformativeText(message);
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
    const auto language = language_();
    const std::string title = localizedString({ "contextDeleteAlertTitle", { pending->name } }, language);
    deleteAlert_ = makeAlert(window_, QString::fromStdString(title), alertText("contextDeleteAlertMessage", language));
    QPushButton* confirm = deleteAlert_->addButton(alertText("commonDelete", language), QMessageBox::DestructiveRole);
    QPushButton* cancel = deleteAlert_->addButton(alertText("commonCancel", language), QMessageBox::RejectRole);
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
    const auto language = language_();
    splitAlert_ = makeAlert(
        window_, alertText("sessionSplitUnavailableTitle", language), alertText("sessionSplitUnavailableMessage", language));
    // The app's own text: Qt's standard buttons would stay in English.
    QPushButton* ok = splitAlert_->addButton(alertText("commonOK", language), QMessageBox::AcceptRole);
    splitAlert_->setDefaultButton(ok);
    splitAlert_->setEscapeButton(ok);
    QObject::connect(splitAlert_, &QMessageBox::finished, splitAlert_, [this] {
        splitAlert_ = nullptr;
        requests_.splitting->isUnavailable.set(false);
    });
    splitAlert_->open();
}

} // namespace quorvel

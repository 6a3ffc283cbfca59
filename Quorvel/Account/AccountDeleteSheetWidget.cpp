#include "Quorvel/Account/AccountDeleteSheetWidget.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

using Confirmation = AccountDeleteModel::Confirmation;

DialogSheet sheetOf(AppLanguage::Resolved language, std::string_view confirmTitle, bool isSending, bool canConfirm,
    std::function<void()> cancel, std::function<void()> confirm)
{
    return DialogSheet(localizedString("accountDeleteTitle", language), localizedString("accountDeleteDetail", language),
        DialogSheet::Width::dialog,
        { DialogButton { localizedString("commonCancel", language), DialogButton::Role::cancel, isSending, false,
              std::move(cancel) },
            DialogButton { localizedString(confirmTitle, language), DialogButton::Role::destructive, !canConfirm,
                isSending, std::move(confirm) } });
}

} // namespace

AccountDeleteSheetWidget::AccountDeleteSheetWidget(
    AccountDeleteModel::Operations operations, Executor executor, AppLanguage::Resolved language, QWidget* parent)
    : DialogSheetWidget(sheetOf(language, "accountDeleteConfirm", false, false, {}, {}), std::make_unique<QWidget>(), parent)
    , language_(language)
{
    QPointer<AccountDeleteSheetWidget> self(this);
    model_ = AccountDeleteModel::make(
        std::move(operations),
        [self] {
            // The model is still inside its task: close once that step is over.
            if (self)
                QMetaObject::invokeMethod(self, [self] { if (self) self->done(QDialog::Accepted); }, Qt::QueuedConnection);
        },
        std::move(executor));

    auto* column = new QVBoxLayout(content()); // owned by the content widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    progress_ = new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, content());
    column->addWidget(progress_, 0, Qt::AlignHCenter);
    password_ = new QLineEdit(content());
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QString::fromStdString(localizedString("loginPasswordPlaceholder", language)));
    password_->setAccessibleName(password_->placeholderText());
    password_->setMinimumHeight(26);
    column->addWidget(password_);
    failure_ = new QLabel(content());
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true);
    failure_->setFont(QtFonts::font(TextStyle::subheadline));
    column->addWidget(failure_);
    connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setPassword(text.toStdString()); });

    listener_ = model_->onChange().add([this](const AccountDeleteModel&) { refresh(); });
    refresh();
}

AccountDeleteSheetWidget::~AccountDeleteSheetWidget()
{
    model_->onChange().remove(listener_);
    model_->disappear();
}

DialogSheet AccountDeleteSheetWidget::dialog()
{
    return sheetOf(language_, model_->confirmTitle(), model_->isSending(), model_->canConfirm(), [this] { reject(); },
        [model = model_] { model->confirm(); });
}

void AccountDeleteSheetWidget::refresh()
{
    const Confirmation confirmation = model_->confirmation();
    progress_->setVisible(confirmation == Confirmation::loading);
    password_->setVisible(confirmation == Confirmation::password);
    password_->setEnabled(!model_->isSending());
    if (password_->text().toStdString() != model_->password())
        password_->setText(QString::fromStdString(model_->password()));

    const auto failure = model_->shownFailure();
    failure_->setVisible(failure.has_value());
    if (failure) {
        failure_->setText(QString::fromStdString(failure->message(language_)));
        QtTheme::setColor(*failure_, QPalette::WindowText, ColorToken::redInk);
    }
    content()->adjustSize();
    setSheet(dialog());
    if (model_->takePasswordFocus() && password_->isVisible())
        password_->setFocus(Qt::OtherFocusReason);
}

void AccountDeleteSheetWidget::showEvent(QShowEvent* event)
{
    DialogSheetWidget::showEvent(event);
    model_->appear();
    refresh();
}

void AccountDeleteSheetWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    DialogSheetWidget::keyPressEvent(event);
}

void AccountDeleteSheetWidget::done(int result)
{
    model_->disappear();
    DialogSheetWidget::done(result);
}

} // namespace quorvel

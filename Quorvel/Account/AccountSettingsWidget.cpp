#include "Quorvel/Account/AccountSettingsWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Account/AccountDeleteModel.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "Quorvel/Account/AccountDeleteSheetWidget.hpp"
#include "Quorvel/Settings/SettingsIconTile.hpp"
#include "Quorvel/Settings/SettingsTab.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

constexpr int tileSide = 32;

// A destructive action drawn as a row: red text at the leading edge, the whole row clickable.
QPushButton* destructiveRow(QWidget* parent)
{
    auto* button = new QPushButton(parent); // owned by the parent
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(36);
    button->setFont(QtFonts::font(TextStyle::body));
    QtTheme::follow(*button, [button] {
        button->setStyleSheet("QPushButton { text-align: left; border: none; padding: 0 12px; color: "
            + QtTheme::color(ColorToken::redInk).name(QColor::HexArgb) + "; }");
    });
    return button;
}

QWidget* group(QWidget* parent, QVBoxLayout*& rows)
{
    auto* box = new GroupBoxWidget(parent); // owned by the parent
    rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    return box;
}

} // namespace

AccountSettingsWidget::AccountSettingsWidget(LoginSheet::Environment environment, QWidget* parent)
    : QWidget(parent)
    , environment_(std::move(environment))
    , model_(std::make_unique<AccountSettingsModel>(environment_.store))
    , language_(environment_.language())
{
    build();
    listener_ = model_->onChange().add([this](const AccountSettingsModel&) { refresh(); });
    QtLanguage::follow(*this, [this] {
        language_ = environment_.language();
        refresh();
    });
}

AccountSettingsWidget::~AccountSettingsWidget()
{
    model_->onChange().remove(listener_);
}

QAbstractButton& AccountSettingsWidget::signInButton() const { return *signIn_; }

QAbstractButton& AccountSettingsWidget::signUpButton() const { return *signUp_; }

void AccountSettingsWidget::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    QSizePolicy keepsPlace = content_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    content_->setSizePolicy(keepsPlace);
    outer->addWidget(content_);
    outer->addStretch(1);

    auto* page = new QVBoxLayout(content_);
    page->setContentsMargins(20, 20, 20, 20);
    page->setSpacing(18);

    QVBoxLayout* firstRows = nullptr;
    page->addWidget(group(content_, firstRows));
    auto* accountRow = new QHBoxLayout;
    accountRow->setContentsMargins(12, 8, 12, 8);
    accountRow->setSpacing(10);
    tile_ = new QLabel(content_);
    // The tile looks the same in light and dark.
    const double scale = devicePixelRatioF();
    const SettingsIconTile tile(std::string(SettingsTabs::symbol(SettingsTab::account)),
        QtTheme::color(SystemColors::color(SettingsTabs::tint(SettingsTab::account))), tileSide);
    QPixmap picture = QPixmap::fromImage(tile.image(scale));
    picture.setDevicePixelRatio(scale);
    tile_->setPixmap(picture);
    accountRow->addWidget(tile_, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_ = new QLabel(content_);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(QtFonts::font(TextStyle::body));
    lines->addWidget(title_);
    detail_ = new OneLineLabel("", TextStyle::subheadline, ColorToken::secondaryLabel, content_);
    detail_->setElideMode(Qt::ElideMiddle);
    lines->addWidget(detail_);
    accountRow->addLayout(lines, 1);
    accountRow->addSpacing(8);
    signIn_ = new DialogButtonWidget({ "", DialogButton::Role::cancel }, content_);
    signUp_ = new DialogButtonWidget({ "", DialogButton::Role::primary }, content_);
    accountRow->addWidget(signIn_, 0, Qt::AlignVCenter);
    accountRow->addWidget(signUp_, 0, Qt::AlignVCenter);
    firstRows->addLayout(accountRow);
    connect(signIn_, &QAbstractButton::clicked, this, [this] { model_->signIn(); });
    connect(signUp_, &QAbstractButton::clicked, this, [this] { model_->signUp(); });

    signOutLine_ = new QWidget(content_);
    auto* signOutColumn = new QVBoxLayout(signOutLine_);
    signOutColumn->setContentsMargins(0, 0, 0, 0);
    signOutColumn->setSpacing(0);
    separator_ = new QWidget(signOutLine_);
    separator_->setFixedHeight(1);
    separator_->setAutoFillBackground(true);
    QtTheme::setColor(*separator_, QPalette::Window, ColorToken::separator);
    auto* separatorInset = new QHBoxLayout;
    separatorInset->setContentsMargins(12, 0, 0, 0);
    separatorInset->addWidget(separator_);
    signOutColumn->addLayout(separatorInset);
    signOut_ = destructiveRow(signOutLine_);
    signOutColumn->addWidget(signOut_);
    firstRows->addWidget(signOutLine_);
    connect(signOut_, &QPushButton::clicked, this, [this] { model_->requestSignOut(); });

    QVBoxLayout* deleteRows = nullptr;
    deleteGroup_ = group(content_, deleteRows);
    delete_ = destructiveRow(deleteGroup_);
    deleteRows->addWidget(delete_);
    page->addWidget(deleteGroup_);
    connect(delete_, &QPushButton::clicked, this, [this] { model_->deleteAccount(); });
}

void AccountSettingsWidget::refresh()
{
    const auto text = [this](std::string_view key) { return localizedString(key, language_); };
    const bool visible = model_->isVisible();
    content_->setVisible(visible);
    content_->setEnabled(visible);

    title_->setText(QString::fromStdString(text("settingsTabAccount")));
    detail_->setText(model_->email().value_or(text("accountSettingsSignedOut")));
    signIn_->setButton({ text("accountSettingsSignIn"), DialogButton::Role::cancel });
    signUp_->setButton({ text("accountSettingsSignUp"), DialogButton::Role::primary });
    signIn_->setVisible(model_->showsSignInButtons());
    signUp_->setVisible(model_->showsSignInButtons());

    signOut_->setText(QString::fromStdString(text("accountSettingsSignOut")));
    delete_->setText(QString::fromStdString(text("accountSettingsDelete")));
    signOutLine_->setVisible(model_->showsAccountRows());
    deleteGroup_->setVisible(model_->showsAccountRows());

    presentSheet();
    presentConfirmation();
}

void AccountSettingsWidget::presentSheet()
{
    const auto& wanted = model_->sheet();
    if (!wanted || (sheet_ && sheetPresentation_ == wanted->presentation))
        return;
    sheetPresentation_ = wanted->presentation;
    QDialog* dialog = nullptr;
    if (wanted->kind == AccountSettingsModel::Sheet::Kind::login) {
        dialog = LoginSheet::present(*wanted->step, this, environment_);
    } else {
        auto* deletion = new AccountDeleteSheetWidget(AccountDeleteModel::Operations::of(environment_.store),
            environment_.executor, language_, this); // deletes itself once closed
        deletion->setAttribute(Qt::WA_DeleteOnClose);
        deletion->open();
        dialog = deletion;
    }
    connect(dialog, &QDialog::finished, this, [this, presentation = wanted->presentation] {
        const auto& open = model_->sheet();
        if (open && open->presentation == presentation)
            model_->sheetClosed();
    });
    sheet_ = dialog;
}

void AccountSettingsWidget::presentConfirmation()
{
    if (!model_->isConfirmingSignOut() || confirmation_)
        return;
    QPointer<AccountSettingsWidget> self(this);
    const auto answer = [self](bool signOut) {
        return [self, signOut] {
            if (self && self->confirmation_)
                signOut ? self->confirmation_->accept() : self->confirmation_->reject();
        };
    };
    auto* dialog = new DialogSheetWidget(DialogSheet(localizedString("accountSignOutAlertTitle", language_), std::nullopt,
                                             DialogSheet::Width::dialog,
                                             { DialogButton { localizedString("commonCancel", language_),
                                                   DialogButton::Role::cancel, false, false, answer(false) },
                                                 DialogButton { localizedString("accountSettingsSignOut", language_),
                                                     DialogButton::Role::destructive, false, false, answer(true) } }),
        nullptr, this); // deletes itself once closed
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        confirmation_ = nullptr;
        if (result == QDialog::Accepted)
            model_->confirmSignOut();
        else
            model_->cancelSignOut();
    });
    confirmation_ = dialog;
    dialog->open();
}

} // namespace quorvel

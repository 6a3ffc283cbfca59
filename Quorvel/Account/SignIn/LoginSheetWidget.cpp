#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quorvel/Account/SignIn/LoginCodeRow.hpp"
#include "Quorvel/Account/SignIn/QRCodeImage.hpp"
#include "SharedUI/Icons/ImageResources.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Sheets/SheetCloseButton.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"

namespace quorvel {

namespace {

using Page = LoginSheetModel::Page;

QString rgb(const QColor& color) { return color.name(QColor::HexArgb); }

QLabel* plainLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

QLineEdit* textField(QWidget* parent, bool secure)
{
    auto* field = new QLineEdit(parent);
    field->setMinimumHeight(30);
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton* linkButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A row with a link button at each end; the row shows and hides them together.
struct LinkRow {
    QWidget* row;
    QPushButton* left;
    QPushButton* right;
};

LinkRow linkRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const LinkRow links { row, linkButton(row), linkButton(row) };
    layout->addWidget(links.left);
    layout->addStretch(1);
    layout->addWidget(links.right);
    return links;
}

// A progress mark at the trailing edge of the button, hidden until work is under way.
ActivityIndicatorWidget* trailingBusyMark(QPushButton* button, ColorToken ink)
{
    auto* line = new QHBoxLayout(button); // owned by the button
    line->setContentsMargins(0, 0, 10, 0);
    line->addStretch(1);
    auto* mark = new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, button, ink);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(mark, 0, Qt::AlignVCenter);
    mark->hide();
    return mark;
}

// An Apple or Google button: bordered, of the large size, its symbol before its title.
QPushButton* providerButton(QWidget* parent, const QIcon& symbol)
{
    auto* button = new QPushButton(parent);
    button->setMinimumHeight(32);
    button->setIcon(symbol);
    button->setIconSize(QSize(16, 16));
    return button;
}

void setFontScale(QWidget* widget, double scale, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    widget->setFont(font);
}

} // namespace

LoginSheetWidget::LoginSheetWidget(std::shared_ptr<LoginFlow> flow, LoginSheetModel::Presentation presentation,
    Executor executor, AppLanguage::Resolved language, std::unique_ptr<CaptureHold> captureHold, QWidget* parent)
    : QDialog(parent)
    , language_(language)
{
    model_ = std::make_unique<LoginSheetModel>(std::move(flow), presentation, std::move(executor),
        [this] { QMetaObject::invokeMethod(this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection); },
        [language] { return language; }, std::move(captureHold));
    SheetWindow::attach(*this);
    build();
    listener_ = model_->onChange().add([this] { refresh(); });
    model_->appear();
    QtTheme::follow(*this, [this] { refresh(); }); // its style sheets take the colours of the appearance
}

LoginSheetWidget::~LoginSheetWidget() { model_->onChange().remove(listener_); }

void LoginSheetWidget::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    SheetWindow::paintEdge(*this, painter);
}

void LoginSheetWidget::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 22);
    column->setSpacing(12);
    column->setSizeConstraint(QLayout::SetFixedSize);

    title_ = plainLabel(this, Qt::AlignCenter);
    title_->setFixedWidth(sheetWidth - 2 * 28); // the content's width; the height follows it
    setFontScale(title_, 1.5, QFont::DemiBold);
    column->addWidget(title_);
    column->addSpacing(8);

    providers_ = new QWidget(this);
    auto* providerColumn = new QVBoxLayout(providers_);
    providerColumn->setContentsMargins(0, 0, 0, 0);
    providerColumn->setSpacing(8);
    apple_ = providerButton(providers_, SymbolIcons::icon("apple.logo", ColorToken::label));
    appleBusy_ = trailingBusyMark(apple_, ColorToken::secondaryLabel);
    appleFailure_ = plainLabel(providers_);
    google_ = providerButton(providers_, ImageResources::icon("GoogleLogo"));
    googleBusy_ = trailingBusyMark(google_, ColorToken::secondaryLabel);
    googleFailure_ = plainLabel(providers_);
    for (auto* widget : { static_cast<QWidget*>(apple_), static_cast<QWidget*>(appleFailure_),
             static_cast<QWidget*>(google_), static_cast<QWidget*>(googleFailure_) })
        providerColumn->addWidget(widget);
    auto* divider = new QHBoxLayout();
    divider->setSpacing(10);
    for (int side = 0; side < 2; ++side) {
        auto* line = new QFrame(providers_);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        divider->addWidget(line, 1);
        if (side == 0) {
            auto* orLabel = plainLabel(providers_, Qt::AlignCenter);
            orLabel->setObjectName("loginOr");
            orLabel->setWordWrap(false);
            orLabel->setText(QString::fromStdString(model_->text("loginOr")));
            divider->addWidget(orLabel);
        }
    }
    providerColumn->addLayout(divider);
    column->addWidget(providers_);
    connect(apple_, &QPushButton::clicked, this, [this] { model_->continueWith(SocialProvider::apple); });
    connect(google_, &QPushButton::clicked, this, [this] { model_->continueWith(SocialProvider::google); });

    form_ = new QWidget(this);
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(8);
    email_ = textField(form_, false);
    SheetFields::setTitle(*email_, model_->text("loginEmailPlaceholder"));
    password_ = textField(form_, true);
    confirm_ = textField(form_, true);
    SheetFields::setTitle(*confirm_, model_->text("loginConfirmPasswordPlaceholder"));
    formFailure_ = plainLabel(form_);
    formColumn->addWidget(email_);
    formColumn->addWidget(password_);
    formColumn->addWidget(confirm_);
    formColumn->addWidget(formFailure_);
    column->addWidget(form_);
    connect(email_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setEmail(text.toStdString()); });
    connect(password_, &QLineEdit::textEdited, this,
        [this](const QString& text) { model_->setPassword(text.toStdString()); });
    connect(confirm_, &QLineEdit::textEdited, this,
        [this](const QString& text) { model_->setConfirm(text.toStdString()); });
    for (auto* field : { email_, password_, confirm_ })
        field->installEventFilter(this);

    codePrompt_ = plainLabel(this, Qt::AlignCenter);
    column->addWidget(codePrompt_);
    codeRow_ = new LoginCodeRow(*model_, this);
    codeRow_->field().installEventFilter(this);
    column->addWidget(codeRow_);
    codeStatus_ = plainLabel(this, Qt::AlignCenter);
    codeStatus_->setMinimumHeight(16);
    column->addWidget(codeStatus_);
    codeBusy_ = new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, this);
    column->addWidget(codeBusy_, 0, Qt::AlignHCenter);
    const LinkRow codeLinks = linkRow(this);
    codeButtons_ = codeLinks.row;
    resend_ = codeLinks.left;
    codeBack_ = codeLinks.right;
    column->addWidget(codeButtons_);
    connect(resend_, &QPushButton::clicked, this, [this] { model_->resendCode(); });
    connect(codeBack_, &QPushButton::clicked, this, [this] { model_->leaveCode(); });

    qrArea_ = new QWidget(this);
    qrArea_->setFixedSize(180, 180);
    auto* qrStack = new QVBoxLayout(qrArea_);
    qrStack->setContentsMargins(0, 0, 0, 0);
    qrImage_ = new QRCodeImage(qrArea_);
    qrState_ = plainLabel(qrArea_, Qt::AlignCenter);
    qrCheckMark_ = new QLabel(qrArea_);
    qrCheckMark_->setAlignment(Qt::AlignCenter);
    SymbolIcons::show(*qrCheckMark_, "checkmark.circle.fill", qrCheckMarkSide, ColorToken::productive);
    qrBusy_ = new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, qrArea_);
    qrStack->addWidget(qrImage_);
    qrStack->addWidget(qrState_);
    qrStack->addWidget(qrCheckMark_);
    qrStack->addWidget(qrBusy_, 0, Qt::AlignCenter);
    column->addWidget(qrArea_, 0, Qt::AlignHCenter);
    qrPrompt_ = plainLabel(this, Qt::AlignCenter);
    column->addWidget(qrPrompt_);

    primary_ = new QPushButton(this);
    primary_->setMinimumHeight(32);
    primaryBusy_ = trailingBusyMark(primary_, ColorToken::onAccent);
    column->addWidget(primary_);
    connect(primary_, &QPushButton::clicked, this, [this] { model_->submit(); });

    const LinkRow pageLinks = linkRow(this);
    links_ = pageLinks.row;
    leftLink_ = pageLinks.left;
    rightLink_ = pageLinks.right;
    column->addWidget(links_);
    connect(leftLink_, &QPushButton::clicked, this, [this] {
        switch (model_->page()) {
        case Page::signIn:
            model_->show(LoginFlow::Step::resetEmail());
            break;
        case Page::signUp:
        case Page::resetEmail:
            model_->show(LoginFlow::Step::signIn());
            break;
        default:
            break;
        }
    });
    connect(rightLink_, &QPushButton::clicked, this, [this] { model_->show(LoginFlow::Step::signUp()); });

    // The lock and the note, centred, a little apart from the button above.
    encryptionNote_ = new QWidget(this);
    auto* note = new QHBoxLayout(encryptionNote_); // owned by the row, as its labels
    note->setContentsMargins(0, 8, 0, 0);
    note->setSpacing(4);
    auto* lock = new QLabel(encryptionNote_);
    SymbolIcons::show(*lock, "lock.fill", QtFonts::font(TextStyle::subheadline).pixelSize(), ColorToken::secondaryLabel);
    encryptionText_ = plainLabel(encryptionNote_, Qt::AlignCenter);
    encryptionText_->setWordWrap(false);
    encryptionText_->setFont(QtFonts::font(TextStyle::subheadline));
    encryptionText_->setText(QString::fromStdString(model_->text("loginEncryptionNote")));
    note->addStretch(1);
    note->addWidget(lock, 0, Qt::AlignVCenter);
    note->addWidget(encryptionText_, 0, Qt::AlignVCenter);
    note->addStretch(1);
    column->addWidget(encryptionNote_);

    badge_ = new QLabel(this);
    badge_->setTextFormat(Qt::PlainText);
    badge_->setText(QString::fromStdString(model_->text("loginLastUsed")));
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFontScale(badge_, 0.75, QFont::DemiBold);

    closeButton_ = new SheetCloseButton([this] { model_->closeByUser(); }, language_, this);
}

void LoginSheetWidget::refresh()
{
    const Page page = model_->page();
    const QColor red = QtTheme::color(ColorToken::redInk);
    const QColor accent = QtTheme::color(ColorToken::accent);
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    const QString redStyle = "color: " + rgb(red) + ";";
    const QString secondaryStyle = "color: " + rgb(secondary) + ";";
    const auto linkStyle = [&](bool enabled) {
        return "QPushButton { border: none; color: " + rgb(enabled ? accent : secondary) + "; }";
    };

    setWindowTitle(QString::fromStdString(model_->title()));
    title_->setText(QString::fromStdString(model_->title()));

    const auto rows = model_->providerRows();
    providers_->setVisible(model_->showsDivider());
    apple_->hide();
    appleFailure_->hide();
    google_->hide();
    googleFailure_->hide();
    QPushButton* badgeTarget = nullptr;
    for (const auto& row : rows) {
        const bool isApple = row.provider == SocialProvider::apple;
        auto* button = isApple ? apple_ : google_;
        auto* failure = isApple ? appleFailure_ : googleFailure_;
        button->setText(QString::fromStdString(row.title));
        (isApple ? appleBusy_ : googleBusy_)->setVisible(row.busy);
        button->setEnabled(row.enabled);
        button->show();
        failure->setText(QString::fromStdString(row.failure.value_or("")));
        failure->setStyleSheet(redStyle);
        failure->setVisible(row.failure.has_value());
        if (row.showsBadge)
            badgeTarget = button;
    }
    providers_->findChild<QLabel*>("loginOr")->setStyleSheet(secondaryStyle);

    const bool showsForm = page == Page::signIn || page == Page::signUp || page == Page::resetEmail
        || page == Page::newPassword;
    form_->setVisible(showsForm);
    form_->setEnabled(model_->formEnabled());
    email_->setVisible(page != Page::newPassword);
    password_->setVisible(page != Page::resetEmail);
    confirm_->setVisible(page == Page::signUp || page == Page::newPassword);
    SheetFields::setTitle(*password_,
        model_->text(page == Page::signUp  ? "loginNewAccountPasswordPlaceholder"
                : page == Page::newPassword ? "loginNewPasswordPlaceholder"
                                            : "loginPasswordPlaceholder"));
    const auto& flow = model_->flow();
    for (auto [field, text] : { std::pair { email_, &flow.email() }, std::pair { password_, &flow.password() },
             std::pair { confirm_, &flow.confirm() } })
        if (field->text() != QString::fromStdString(*text))
            field->setText(QString::fromStdString(*text));
    const auto formFailure = model_->formFailure();
    formFailure_->setText(QString::fromStdString(formFailure.value_or("")));
    formFailure_->setStyleSheet(redStyle);
    formFailure_->setVisible(formFailure.has_value());

    const bool onCode = page == Page::code;
    codePrompt_->setVisible(onCode);
    codeRow_->setVisible(onCode);
    codeStatus_->setVisible(onCode);
    codeBusy_->setVisible(false);
    codeButtons_->setVisible(onCode);
    if (onCode) {
        codePrompt_->setText(QString::fromStdString(model_->codePrompt()));
        codePrompt_->setStyleSheet(secondaryStyle);
        codeRow_->refresh();
        const auto failure = model_->codeFailure();
        codeStatus_->setText(QString::fromStdString(failure.value_or("")));
        codeStatus_->setStyleSheet(redStyle);
        codeStatus_->setVisible(failure.has_value() || !model_->codeBusy());
        codeBusy_->setVisible(!failure && model_->codeBusy());
        resend_->setText(QString::fromStdString(model_->resendTitle()));
        resend_->setEnabled(model_->resendEnabled());
        resend_->setStyleSheet(linkStyle(model_->resendEnabled()));
        codeBack_->setText(QString::fromStdString(model_->text("loginBack")));
        codeBack_->setEnabled(model_->backEnabled());
        codeBack_->setStyleSheet(linkStyle(model_->backEnabled()));
    }

    const bool onQR = page == Page::qr;
    qrArea_->setVisible(onQR);
    qrPrompt_->setVisible(onQR);
    encryptionNote_->setVisible(onQR);
    if (onQR) {
        const auto area = model_->qrArea();
        qrImage_->setVisible(area.kind == LoginSheetModel::QRArea::Kind::code);
        qrImage_->setText(area.kind == LoginSheetModel::QRArea::Kind::code ? area.text : std::string());
        qrState_->setVisible(area.kind == LoginSheetModel::QRArea::Kind::failure);
        qrCheckMark_->setVisible(area.kind == LoginSheetModel::QRArea::Kind::checkMark);
        qrBusy_->setVisible(area.kind == LoginSheetModel::QRArea::Kind::progress);
        if (area.kind == LoginSheetModel::QRArea::Kind::failure) {
            qrState_->setText(QString::fromStdString(area.text));
            qrState_->setStyleSheet(redStyle);
        }
        qrPrompt_->setText(QString::fromStdString(model_->qrPrompt()));
        qrPrompt_->setStyleSheet(secondaryStyle);
        encryptionText_->setStyleSheet(secondaryStyle);
    }

    primary_->setVisible(page != Page::code);
    primary_->setText(QString::fromStdString(model_->primaryTitle()));
    primaryBusy_->setVisible(model_->primaryBusy());
    primary_->setEnabled(model_->primaryEnabled());
    primary_->setStyleSheet("QPushButton { background: " + rgb(accent) + "; color: "
        + rgb(QtTheme::color(ColorToken::onAccent)) + "; border: none; border-radius: 6px; padding: 6px; }"
        + "QPushButton:disabled { background: " + rgb(QtTheme::color(ColorToken::accent, 0.4)) + "; }");

    links_->setVisible(page == Page::signIn || page == Page::signUp || page == Page::resetEmail);
    leftLink_->setText(QString::fromStdString(model_->text(page == Page::signIn ? "loginForgotPassword"
            : page == Page::signUp                               ? "loginSignIn"
                                                                 : "loginBack")));
    rightLink_->setVisible(page == Page::signIn);
    rightLink_->setText(QString::fromStdString(model_->text("loginSignUp")));
    for (auto* link : { leftLink_, rightLink_ }) {
        link->setEnabled(model_->linksEnabled());
        link->setStyleSheet(linkStyle(model_->linksEnabled()));
    }

    if (!badgeTarget && model_->showsPasswordBadge() && page == Page::signIn)
        badgeTarget = primary_;
    for (auto* part : { providers_, form_, static_cast<QWidget*>(this) })
        part->layout()->activate();
    badge_->setVisible(badgeTarget != nullptr);
    if (badgeTarget) {
        badge_->setStyleSheet("QLabel { background: " + rgb(accent) + "; color: white; border-radius: 7px; "
                                                                      "padding: 2px 6px; }");
        badge_->adjustSize();
        // Over the button's top trailing corner, 10 points in and 8 points up.
        const QPoint corner = badgeTarget->parentWidget()->mapTo(this, badgeTarget->geometry().topRight());
        badge_->move(corner.x() - badge_->width() - 10, corner.y() - 8);
        badge_->raise();
    }
    closeButton_->move(this->width() - closeButton_->width(), 0);
    closeButton_->raise();
    applyFocus();
}

QWidget& LoginSheetWidget::busyMark(const QWidget& button) const
{
    if (&button == apple_)
        return *appleBusy_;
    if (&button == google_)
        return *googleBusy_;
    return *primaryBusy_;
}

QWidget& LoginSheetWidget::codeBusyMark() const
{
    return *codeBusy_;
}

QWidget& LoginSheetWidget::qrBusyMark() const
{
    return *qrBusy_;
}

QLineEdit* LoginSheetWidget::fieldFor(LoginFlow::Field field) const
{
    switch (field) {
    case LoginFlow::Field::email:
        return email_;
    case LoginFlow::Field::password:
        return password_;
    case LoginFlow::Field::confirm:
        return confirm_;
    case LoginFlow::Field::code:
        break;
    }
    return &codeRow_->field();
}

void LoginSheetWidget::applyFocus()
{
    if (model_->focusMoves() == appliedFocusMoves_)
        return;
    appliedFocusMoves_ = model_->focusMoves();
    const auto focus = model_->focus();
    if (focus)
        fieldFor(*focus)->setFocus(Qt::OtherFocusReason);
    else if (auto* focused = focusWidget())
        focused->clearFocus();
}

bool LoginSheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (auto field : { LoginFlow::Field::email, LoginFlow::Field::password, LoginFlow::Field::confirm,
                 LoginFlow::Field::code })
            if (watched == fieldFor(field))
                model_->setFocus(field);
    }
    return QDialog::eventFilter(watched, event);
}

bool LoginSheetWidget::focusNextPrevChild(bool next)
{
    // A control that the new page hides while it has the keyboard hands it on: straight to the
    // field the new page gives it to, not on through the controls after it (the close button,
    // which a reader would announce on the way).
    if (model_->focusMoves() != appliedFocusMoves_)
        return true;
    return QDialog::focusNextPrevChild(next);
}

void LoginSheetWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        model_->submit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginSheetWidget::reject() { model_->closeByUser(); }

} // namespace quorvel

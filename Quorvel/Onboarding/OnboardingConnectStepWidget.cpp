#include "Quorvel/Onboarding/OnboardingConnectStepWidget.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "Quorvel/Onboarding/OnboardingChoiceRowWidget.hpp"
#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingHeaderWidget.hpp"
#include "Quorvel/Onboarding/OnboardingLabel.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "Quorvel/Settings/CodexProblemWidget.hpp"
#include "Quorvel/Settings/ConnectionSheet.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

using Method = OnboardingConnectStep::Method;

std::size_t slot(Method method)
{
    return static_cast<std::size_t>(method);
}

QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget); // owned by the widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* line(QWidget* widget, int spacing)
{
    auto* layout = new QHBoxLayout(widget); // owned by the widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLineEdit* secureField(const std::string& placeholder, QWidget* parent)
{
    auto* field = SheetFields::nameField(placeholder, parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// Progress in the small size followed by a secondary text.
QWidget* progressLine(const std::string& text, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = line(holder, 6);
    layout->addWidget(new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, holder));
    layout->addWidget(OnboardingLabel::make(text, OnboardingLabel::font(13), ColorToken::secondaryLabel, false, holder));
    return holder;
}

void setText(QLineEdit& field, const std::string& text)
{
    const QString wanted = QString::fromStdString(text);
    if (field.text() != wanted)
        field.setText(wanted);
}

} // namespace

OnboardingConnectStepWidget::OnboardingConnectStepWidget(std::unique_ptr<OnboardingConnectStep> step, QWidget* parent)
    : QWidget(parent)
    , step_(std::move(step))
{
    auto* content = new QWidget;
    auto* contentColumn = column(content, 16);
    contentColumn->addWidget(new OnboardingHeaderWidget(
                                 { step_->text("onboardingStepModelConnection"), { step_->text("onboardingReasonModelConnection") } }, content),
        0, Qt::AlignHCenter);
    // The selected row's controls (the codex problem view above all) can need more height than
    // the fixed page has; the rows then scroll instead of being squeezed.
    scroller_ = new QScrollArea(content);
    auto* scroller = scroller_;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setFixedWidth(OnboardingRowLook::rowsWidth);
    scroller->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget;
    auto* rowColumn = column(rows, 4);
    for (const Method method : OnboardingConnectStep::methods) {
        auto* controls = new QWidget;
        auto* controlColumn = column(controls, 6);
        switch (method) {
        case Method::subscription:
            controlColumn->addWidget(codexControls(controls));
            break;
        case Method::apiKey:
            controlColumn->addWidget(apiKeyControls(controls));
            break;
        case Method::server:
            controlColumn->addWidget(serverControls(controls));
            break;
        }
        errors_[slot(method)] = SheetFields::errorLine(controls);
        controlColumn->addWidget(errors_[slot(method)]);
        const auto texts = OnboardingConnectStep::row(method);
        rows_[slot(method)] = new OnboardingChoiceRowWidget(
            { std::string(texts.symbol), step_->text(texts.titleKey), step_->text(texts.detailKey),
                step_->text("accessibilitySelected") },
            controls,
            [this, method] { step_->select(method); }, rows);
        rowColumn->addWidget(rows_[slot(method)]);
    }
    rowColumn->addStretch(1);
    scroller->setWidget(rows);
    rows->setAutoFillBackground(false); // the scroll area turned it on: the page's surface shows through
    contentColumn->addWidget(scroller, 1, Qt::AlignHCenter);

    frame_ = new OnboardingFrameWidget(step_->frame(), step_->language(), content, actions(), this);
    frame_->fillWithContent();
    setFixedSize(frame_->size());
    listener_ = step_->onChange().add([this] { refresh(); });
    refresh();
}

OnboardingConnectStepWidget::~OnboardingConnectStepWidget()
{
    step_->onChange().remove(listener_);
    delete frame_; // the widgets that draw the model go before it
}

OnboardingChoiceRowWidget& OnboardingConnectStepWidget::row(Method method) const
{
    return *rows_[slot(method)];
}

QLabel& OnboardingConnectStepWidget::error(Method method) const
{
    return *errors_[slot(method)];
}

QWidget* OnboardingConnectStepWidget::codexControls(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = column(holder, 6);
    auto* top = new QWidget(holder);
    auto* topLine = line(top, 10);
    service_ = new QComboBox(top);
    service_->addItem(QString::fromUtf8(OnboardingConnectStep::serviceName));
    service_->setAccessibleName(QString::fromStdString(step_->text("onboardingService")));
    topLine->addWidget(service_);
    codexStatus_ = new QWidget(top);
    line(codexStatus_, 0);
    topLine->addWidget(codexStatus_, 1);
    layout->addWidget(top);
    codexProblem_ = new QWidget(holder);
    column(codexProblem_, 0);
    layout->addWidget(codexProblem_);
    return holder;
}

QWidget* OnboardingConnectStepWidget::apiKeyControls(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = column(holder, 6);
    auto* fields = new QWidget(holder);
    auto* fieldLine = line(fields, 8);
    provider_ = new QComboBox(fields);
    provider_->setAccessibleName(QString::fromStdString(step_->text("onboardingProvider")));
    for (const ModelKind kind : OnboardingConnectStep::apiKinds)
        provider_->addItem(QString::fromStdString(shortName(kind).resolved(step_->language())), static_cast<int>(kind));
    fieldLine->addWidget(provider_);
    apiKey_ = secureField(step_->text("connectionAPIKey"), fields);
    apiKey_->setAccessibleName(QString::fromStdString(step_->text("connectionAPIKey")));
    fieldLine->addWidget(apiKey_, 1);
    layout->addWidget(fields);

    link_ = new QPushButton(holder);
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setFont(OnboardingLabel::callout());
    link_->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    QtTheme::follow(*link_, [link = link_] {
        link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
                                .arg(QtTheme::color(ColorToken::accent).name()));
    });
    link_->setIcon(SymbolIcons::icon("arrow.up.right", ColorToken::accent));
    link_->setIconSize(QSize(10, 10));
    layout->addWidget(link_, 0, Qt::AlignLeft);

    QObject::connect(provider_, &QComboBox::activated, this, [this](int index) {
        step_->setApiKind(static_cast<ModelKind>(provider_->itemData(index).toInt()));
    });
    QObject::connect(apiKey_, &QLineEdit::textEdited, this, [this](const QString& text) { step_->setApiKey(text.toStdString()); });
    QObject::connect(link_, &QPushButton::clicked, this, [this] { step_->openKeyPage(); });
    return holder;
}

QWidget* OnboardingConnectStepWidget::serverControls(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = column(holder, 6);
    address_ = SheetFields::nameField(ConnectionSheet::addressPlaceholder, holder);
    address_->setAccessibleName(QString::fromStdString(step_->text("connectionServerAddress")));
    layout->addWidget(address_);
    serverKey_ = secureField(step_->text("onboardingServerKeyPrompt"), holder);
    serverKey_->setAccessibleName(QString::fromStdString(step_->text("connectionAPIKey")));
    layout->addWidget(serverKey_);
    QObject::connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) { step_->setAddress(text.toStdString()); });
    QObject::connect(serverKey_, &QLineEdit::textEdited, this, [this](const QString& text) {
        step_->setServerKey(text.toStdString());
    });
    return holder;
}

QWidget* OnboardingConnectStepWidget::actions()
{
    auto* holder = new QWidget;
    auto* layout = line(holder, 8);
    buttons_ = new QWidget(holder);
    auto* buttonLine = line(buttons_, 8);
    later_ = new DialogButtonWidget(DialogButton { step_->text("onboardingLater"), DialogButton::Role::cancel, false, false, {} }, buttons_);
    QObject::connect(later_, &QAbstractButton::clicked, this, [this] { step_->later(); });
    buttonLine->addWidget(later_);
    primary_ = new OnboardingPrimaryButton(step_->primaryTitle(), [this] { step_->pressPrimary(); }, buttons_);
    buttonLine->addWidget(primary_);
    layout->addWidget(buttons_);
    progress_ = progressLine(step_->text("connectionChecking"), holder);
    layout->addWidget(progress_);
    return holder;
}

void OnboardingConnectStepWidget::showCodex()
{
    const auto& state = step_->codex().state();
    if (shownCodex_ == state)
        return;
    shownCodex_ = state;
    for (QWidget* holder : { codexStatus_, codexProblem_ }) {
        while (auto* item = holder->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    switch (state.phase) {
    case CodexCheck::Phase::checking:
        static_cast<QHBoxLayout*>(codexStatus_->layout())
            ->addWidget(progressLine(step_->text("onboardingCodexChecking"), codexStatus_), 0, Qt::AlignLeft);
        break;
    case CodexCheck::Phase::ready: {
        auto* ready = new QWidget(codexStatus_);
        auto* readyLine = line(ready, 4);
        auto* mark = new QLabel(ready);
        SymbolIcons::show(*mark, "checkmark.circle.fill", 14, ColorToken::productive);
        readyLine->addWidget(mark);
        readyLine->addWidget(OnboardingLabel::make(step_->text("onboardingCodexLoggedIn"), OnboardingLabel::font(13), ColorToken::label, false, ready));
        static_cast<QHBoxLayout*>(codexStatus_->layout())->addWidget(ready, 0, Qt::AlignLeft);
        break;
    }
    case CodexCheck::Phase::problem: {
        codexProblem_->layout()->addWidget(new CodexProblemWidget(*state.problem, state.toolSaid, Qt::AlignLeft, step_->language(),
            [this] { step_->copyFixCommand(); }, codexProblem_));
        break;
    }
    }
    codexProblem_->setVisible(state.phase == CodexCheck::Phase::problem);
}

void OnboardingConnectStepWidget::refresh()
{
    const bool connecting = step_->isConnecting();
    frame_->setFrame(step_->frame());
    for (const Method method : OnboardingConnectStep::methods) {
        rows_[slot(method)]->setSelected(step_->method() == method);
        SheetFields::showError(*errors_[slot(method)], step_->method() == method ? step_->error() : std::nullopt);
    }
    showCodex();
    service_->setEnabled(!connecting);
    provider_->parentWidget()->setEnabled(!connecting);
    provider_->setCurrentIndex(provider_->findData(static_cast<int>(step_->apiKind())));
    setText(*apiKey_, step_->apiKey());
    link_->setText(QString::fromStdString(step_->keyPageLinkTitle()));
    setText(*address_, step_->address());
    setText(*serverKey_, step_->serverKey());
    address_->setEnabled(!connecting);
    serverKey_->setEnabled(!connecting);
    buttons_->setVisible(!connecting);
    progress_->setVisible(connecting);
    primary_->setState(step_->primaryTitle(), step_->isPrimaryDisabled());
    // Once the rows are laid out again: the selected row's message, else its controls, in view.
    QTimer::singleShot(0, this, [this] {
        const std::size_t selected = slot(step_->method());
        QWidget* shown = errors_[selected]->isVisible() ? static_cast<QWidget*>(errors_[selected]) : rows_[selected];
        scroller_->ensureWidgetVisible(shown, 0, 0);
    });
}

} // namespace quorvel

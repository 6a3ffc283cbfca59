#include "Quorvel/Settings/PrivacySettingsWidget.hpp"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Settings/ApplicationPickerDialog.hpp"
#include "Quorvel/Settings/PrivacySettingsPage.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"
#include "Quorvel/Settings/SettingsListButtons.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Widgets/DrawnTabOrder.hpp"
#include "SharedUI/Widgets/ScrollIntoView.hpp"

namespace quorvel {

namespace {

// The sample shown in the empty domain field.
constexpr const char* domainPrompt = "example.com";

// Drops a layout's rows once control returns to the event loop: a row's button may be the sender
// of the change that led here.
void clearRows(QVBoxLayout* rows)
{
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

// A row of a list: the given pieces from the leading edge, then a flexible space and the
// trailing button.
QWidget* listRow(std::initializer_list<QWidget*> leading, QWidget* trailing)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* piece : leading)
        line->addWidget(piece, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

// A list section's header: the title, and the count in the system's number format when there is
// one.
QWidget* sectionHeader(const std::string& title, QLabel** count)
{
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = SettingsForm::label(title, TextStyle::bodySemibold);
    titleLabel->setWordWrap(false);
    line->addWidget(titleLabel, 0, Qt::AlignVCenter);
    *count = SettingsForm::label(std::string(), TextStyle::body, true);
    line->addWidget(*count, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return header;
}

void showCount(QLabel* label, std::size_t count)
{
    label->setVisible(count > 0);
    label->setText(QLocale::system().toString(static_cast<qulonglong>(count)));
}

// A button of the page, drawn as the buttons of the app's sheets and banners are.
DialogButtonWidget* pageButton(const std::string& title)
{
    return new DialogButtonWidget(DialogButton { title, DialogButton::Role::cancel, false, false, {} });
}

bool contains(const std::vector<std::string>& list, const std::string& entry)
{
    return std::ranges::find(list, entry) != list.end();
}

} // namespace

PrivacySettingsWidget::PrivacySettingsWidget(
    std::unique_ptr<PrivacySettingsPage> model, Environment environment, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , environment_(std::move(environment))
    , scroll_(new QScrollArea(this))
    , lastApps_(model_->apps())
    , lastDomains_(model_->domains())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);

    const QPointer<PrivacySettingsWidget> self(this);
    blocklistSubscription_ = model_->blocklist().listeners().add([this] { drawLists(!isShowing_); });
    calendarSubscription_ = environment_.calendar->listeners().add([this](CalendarEvents::Change change) {
        if (change == CalendarEvents::Change::status)
            drawPermissions();
    });
    helperObserver_ = environment_.center->addObserver(
        FlowModeState::helperStateDidChangeNotification, MainExecutor::get(), [self](const Notification&) {
            if (!self)
                return;
            self->model_->refreshPermissions();
            self->drawPermissions();
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        model_->refreshPermissions();
        drawPermissions();
    });
    QtLanguage::follow(*this, [this] { redraw(); });
}

PrivacySettingsWidget::~PrivacySettingsWidget()
{
    model_->blocklist().listeners().remove(blocklistSubscription_);
    environment_.calendar->listeners().remove(calendarSubscription_);
}

QWidget* PrivacySettingsWidget::appRow(const std::string& appID) const
{
    const auto found = appRowsByID_.find(appID);
    return found == appRowsByID_.end() ? nullptr : found->second;
}

void PrivacySettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    isShowing_ = true;
    model_->pageShown();
    isShowing_ = false;
    lastApps_ = model_->apps();
    lastDomains_ = model_->domains();
    drawPermissions();
    drawLists(false);
}

void PrivacySettingsWidget::redraw()
{
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(18);

    permissionRows_ = SettingsForm::addSection(page, model_->text("permissionsSection"));

    auto* apps = SettingsForm::addSection(page, sectionHeader(model_->text("privacySettingsBlockedApps"), &appCount_));
    appRows_ = new QVBoxLayout;
    appRows_->setSpacing(8);
    apps->addLayout(appRows_);
    auto* add = SettingsListButtons::addButton([this] { return model_->text("privacySettingsAddApps"); }, content);
    connect(add, &QToolButton::clicked, this, &PrivacySettingsWidget::openApplicationPicker);
    apps->addWidget(add, 0, Qt::AlignLeft);

    auto* domains
        = SettingsForm::addSection(page, sectionHeader(model_->text("privacySettingsBlockedDomains"), &domainCount_),
            model_->text("privacySettingsSubdomainsNote"));
    domainRows_ = new QVBoxLayout;
    domainRows_->setSpacing(8);
    domains->addLayout(domainRows_);
    domainField_ = new QLineEdit;
    domainField_->setPlaceholderText(domainPrompt);
    domainField_->setAccessibleName(QString::fromStdString(model_->text("privacySettingsDomain")));
    domainField_->setText(QString::fromStdString(model_->domainInput()));
    connect(domainField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_->setDomainInput(text.toStdString());
        showAddDomain();
    });
    connect(domainField_, &QLineEdit::returnPressed, this, &PrivacySettingsWidget::addDomainFromField);
    addDomainButton_ = pageButton(model_->text("privacySettingsAddDomain"));
    connect(addDomainButton_, &QAbstractButton::clicked, this, &PrivacySettingsWidget::addDomainFromField);
    showAddDomain();
    domainFieldRow_ = new QWidget;
    auto* fieldLine = new QHBoxLayout(domainFieldRow_);
    fieldLine->setContentsMargins(0, 0, 0, 0);
    fieldLine->addWidget(domainField_, 1);
    fieldLine->addWidget(addDomainButton_);
    domains->addWidget(domainFieldRow_);
    page->addStretch(1);

    // The previous content goes once control returns to the event loop.
    if (QWidget* previous = scroll_->takeWidget()) {
        previous->hide();
        previous->deleteLater();
    }
    scroll_->setWidget(content);
    drawPermissions();
    drawLists(false);
}

void PrivacySettingsWidget::drawPermissions()
{
    clearRows(permissionRows_);
    const auto statusRow = [this](const std::string& title, const std::string& detail, const std::string& status,
                               const std::optional<std::string>& button, std::function<void()> action) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(SettingsForm::titleBlock(title, detail), 1);
        line->addWidget(SettingsForm::label(status, TextStyle::body, true), 0, Qt::AlignVCenter);
        if (button) {
            auto* push = pageButton(*button);
            push->setAccessibleName(QString::fromStdString(*button + " " + title));
            connect(push, &QAbstractButton::clicked, this, std::move(action));
            line->addWidget(push, 0, Qt::AlignVCenter);
        }
        permissionRows_->addWidget(row);
    };
    for (const auto& permission : model_->permissionRows()) {
        statusRow(permission.title, permission.detail, permission.status, permission.button,
            [this, which = permission.permission] { model_->openPermissionSettings(which); });
    }
    const auto calendar = model_->calendarRow();
    statusRow(calendar.title, calendar.detail, calendar.status, calendar.buttonTitle,
        [this] { model_->calendarButtonClicked(static_cast<CalendarEvents::Window>(window()->winId())); });
    tabInDrawnOrder(*scroll_->widget());
}

void PrivacySettingsWidget::drawLists(bool scrolls)
{
    const auto& apps = model_->apps();
    const auto& domains = model_->domains();
    const auto deleteTitle = [this] { return model_->text("commonDelete"); };

    clearRows(appRows_);
    appRowsByID_.clear();
    for (const auto& appID : apps) {
        if (appRowsByID_.contains(appID))
            continue; // an entry listed twice shows once
        auto* icon = new QLabel;
        icon->setPixmap(QPixmap::fromImage(IconImages::appIcon(appID).scaled(
            QSize(20, 20) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        icon->setFixedSize(20, 20);
        icon->setScaledContents(true);
        auto* remove = SettingsListButtons::rowButton("minus.circle", deleteTitle, nullptr);
        connect(remove, &QToolButton::clicked, this, [this, appID] { model_->removeApp(appID); });
        auto* row = listRow({ icon, SettingsForm::label(model_->appName(appID), TextStyle::body) }, remove);
        appRows_->addWidget(row);
        row->show(); // counted at once by the layouts, which the scroll below runs
        appRowsByID_.emplace(appID, row);
    }
    showCount(appCount_, apps.size());

    clearRows(domainRows_);
    for (const auto& domain : domains) {
        auto* remove = SettingsListButtons::rowButton("minus.circle", deleteTitle, nullptr);
        connect(remove, &QToolButton::clicked, this, [this, domain] { model_->removeDomain(domain); });
        QWidget* row = listRow({ SettingsForm::label(domain, TextStyle::body) }, remove);
        domainRows_->addWidget(row);
        row->show();
    }
    showCount(domainCount_, domains.size());
    showAddDomain();

    if (scrolls) {
        const auto newApp
            = std::find_if(apps.rbegin(), apps.rend(), [this](const auto& app) { return !contains(lastApps_, app); });
        if (newApp != apps.rend())
            scrollIntoView(*scroll_, *appRow(*newApp));
        if (std::ranges::any_of(domains, [this](const auto& domain) { return !contains(lastDomains_, domain); }))
            scrollIntoView(*scroll_, *domainFieldRow_);
    }
    lastApps_ = apps;
    lastDomains_ = domains;
    tabInDrawnOrder(*scroll_->widget());
}

void PrivacySettingsWidget::showAddDomain()
{
    addDomainButton_->setButton({ model_->text("privacySettingsAddDomain"), DialogButton::Role::cancel,
        !model_->domainToAdd().has_value(), false, {} });
}

void PrivacySettingsWidget::addDomainFromField()
{
    model_->setDomainInput(domainField_->text().toStdString());
    model_->addDomain();
    domainField_->setText(QString::fromStdString(model_->domainInput()));
    showAddDomain();
}

void PrivacySettingsWidget::openApplicationPicker()
{
    if (picker_)
        return;
    picker_ = new ApplicationPickerDialog(environment_.applications(), model_->language(), this);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker_, &QDialog::accepted, this, [this] { model_->addApps(picker_->chosenAppIDs()); });
    picker_->open();
}

} // namespace quorvel

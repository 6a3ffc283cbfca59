#include "Quorvel/Settings/RecordingSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

RecordingSettingsWidget::RecordingSettingsWidget(std::unique_ptr<RecordingSettingsPage> model,
    std::shared_ptr<LoginItemRows> loginItem, std::shared_ptr<NotificationCenter> center, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , loginItem_(std::move(loginItem))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(18);
    // One section without a header, on the rounded box of the other pages' sections.
    QVBoxLayout* rows = SettingsForm::addSection(page);
    // A row titled in the app language, the control named after its title.
    const auto titled = [this, &rows](const char* key, QWidget* control) {
        const auto title = [this, key] { return model_->text(key); };
        QtLanguage::follow(*control, [control, title] { control->setAccessibleName(QString::fromStdString(title())); });
        SettingsForm::addRow(rows, SettingsForm::titleBlock(title), control);
    };

    record_ = new QCheckBox;
    titled("recordingSettingsRecord", record_);
    connect(record_, &QCheckBox::toggled, this, [this](bool on) { model_->setEnabled(on); });

    interval_ = new QComboBox;
    for (const auto& option : model_->intervalOptions())
        interval_->addItem(QString::fromStdString(option.title), option.seconds);
    QtLanguage::followChanges(*interval_, [this] {
        const auto options = model_->intervalOptions();
        for (std::size_t index = 0; index < options.size(); ++index)
            interval_->setItemText(static_cast<int>(index), QString::fromStdString(options[index].title));
    });
    titled("recordingSettingsInterval", interval_);
    connect(interval_, &QComboBox::activated, this,
        [this](int index) { model_->chooseInterval(interval_->itemData(index).toInt()); });

    loginItemSwitch_ = new QCheckBox;
    titled("recordingSettingsLoginItem", loginItemSwitch_);
    connect(loginItemSwitch_, &QCheckBox::toggled, this, [this](bool on) { loginItem_->change(on); });
    failure_ = settingsNote([this] { return model_->text("recordingSettingsLoginItemFailed"); });
    rows->addWidget(failure_);

    confirmQuit_ = new QCheckBox;
    titled("recordingSettingsConfirmQuit", confirmQuit_);
    connect(confirmQuit_, &QCheckBox::toggled, this, [this](bool on) { model_->setConfirmsQuit(on); });
    page->addStretch(1);

    const QPointer<RecordingSettingsWidget> self(this);
    settingsObserver_ = center->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(), [self](const Notification&) {
        if (!self)
            return;
        if (self->isVisible())
            self->model_->settingsChanged();
        self->refresh();
    });
    loginItemObserver_ = center->addObserver(HelperLauncher::loginItemDidChangeNotification, MainExecutor::get(),
        [self](const Notification&) {
            if (self)
                self->loginItem_->refreshStatus();
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            loginItem_->refreshStatus();
    });
    loginItemSubscription_ = loginItem_->listeners().add([this] { refresh(); });
    refresh();
}

RecordingSettingsWidget::~RecordingSettingsWidget()
{
    loginItem_->listeners().remove(loginItemSubscription_);
}

void RecordingSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_->pageShown();
    loginItem_->refreshStatus();
    refresh();
}

void RecordingSettingsWidget::refresh()
{
    const QSignalBlocker recordBlocker(record_);
    const QSignalBlocker loginBlocker(loginItemSwitch_);
    const QSignalBlocker quitBlocker(confirmQuit_);
    record_->setChecked(model_->isEnabled());
    interval_->setCurrentIndex(interval_->findData(model_->shownInterval()));
    loginItemSwitch_->setChecked(loginItem_->isOn());
    loginItemSwitch_->setEnabled(!loginItem_->isChanging());
    failure_->setVisible(loginItem_->failed());
    confirmQuit_->setChecked(model_->confirmsQuit());
}

} // namespace quorvel

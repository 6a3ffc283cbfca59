#include "Quorvel/Settings/RecordingSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

namespace {

QLabel* plainLabel(const std::string& text)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(TextStyle::body));
    label->setText(QString::fromStdString(text));
    return label;
}

// A row of a title and its control at the trailing edge.
QCheckBox* switchRow(QVBoxLayout* page, const std::string& title)
{
    auto* line = new QHBoxLayout;
    line->addWidget(plainLabel(title), 1);
    auto* box = new QCheckBox;
    box->setAccessibleName(QString::fromStdString(title));
    line->addWidget(box);
    page->addLayout(line);
    return box;
}

} // namespace

RecordingSettingsWidget::RecordingSettingsWidget(std::unique_ptr<RecordingSettingsPage> model,
    std::shared_ptr<LoginItemRows> loginItem, std::shared_ptr<NotificationCenter> center, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , loginItem_(std::move(loginItem))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(14);

    record_ = switchRow(page, model_->text("recordingSettingsRecord"));
    connect(record_, &QCheckBox::toggled, this, [this](bool on) { model_->setEnabled(on); });

    auto* intervalLine = new QHBoxLayout;
    const auto intervalTitle = model_->text("recordingSettingsInterval");
    intervalLine->addWidget(plainLabel(intervalTitle), 1);
    interval_ = new QComboBox;
    interval_->setAccessibleName(QString::fromStdString(intervalTitle));
    for (const auto& option : model_->intervalOptions())
        interval_->addItem(QString::fromStdString(option.title), option.seconds);
    connect(interval_, &QComboBox::activated, this,
        [this](int index) { model_->chooseInterval(interval_->itemData(index).toInt()); });
    intervalLine->addWidget(interval_);
    page->addLayout(intervalLine);

    loginItemSwitch_ = switchRow(page, model_->text("recordingSettingsLoginItem"));
    connect(loginItemSwitch_, &QCheckBox::toggled, this, [this](bool on) { loginItem_->change(on); });
    failure_ = settingsNote(model_->text("recordingSettingsLoginItemFailed"));
    page->addWidget(failure_);

    confirmQuit_ = switchRow(page, model_->text("recordingSettingsConfirmQuit"));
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

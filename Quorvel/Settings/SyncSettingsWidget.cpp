#include "Quorvel/Settings/SyncSettingsWidget.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"
#include "Quorvel/Settings/SettingsIconTile.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "Quorvel/Settings/SettingsTab.hpp"
#include "Quorvel/Settings/SyncSettingsPage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

    constexpr double tileSide = 32;

    // A title over a subheadline line in the secondary colour.
    QVBoxLayout* titled(QLabel* title, QLabel* detail)
    {
        auto* column = new QVBoxLayout; // owned by the layout it is added to
        column->setSpacing(2);
        column->addWidget(title);
        column->addWidget(detail);
        return column;
    }

    QLabel* tileLabel(double scale)
    {
        const SettingsIconTile tile(std::string(SettingsTabs::symbol(SettingsTab::sync)),
            QtTheme::color(SystemColors::color(SettingsTabs::tint(SettingsTab::sync))), tileSide);
        QImage image = tile.image(scale);
        image.setDevicePixelRatio(scale);
        auto* label = new QLabel; // owned by the layout it is added to
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    }

} // namespace

SyncSettingsWidget::SyncSettingsWidget(std::unique_ptr<SyncSettingsPage> model, LoginSheet::Environment sheets, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , sheets_(std::move(sheets))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    form_ = new QWidget;
    outer->addWidget(form_);
    outer->addStretch(1);
    auto* page = new QVBoxLayout(form_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);

    auto* switchLine = new QHBoxLayout;
    switchLine->setSpacing(12);
    switchLine->addWidget(tileLabel(devicePixelRatioF()), 0, Qt::AlignVCenter);
    const auto text = [this](const char* key) { return [this, key] { return model_->text(key); }; };
    switchLine->addWidget(SettingsForm::titleBlock(text("syncSettingsTitle"), text("syncSettingsDetail")), 1);
    switch_ = new QCheckBox;
    QtLanguage::follow(
        *switch_, [this] { switch_->setAccessibleName(QString::fromStdString(model_->text("syncSettingsTitle"))); });
    connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
        model_->setSync(on);
        refresh(); // a change the store did not make snaps back
    });
    switchLine->addWidget(switch_, 0, Qt::AlignVCenter);
    page->addLayout(switchLine);

    failure_ = SettingsForm::label("", TextStyle::body);
    QtTheme::setColor(*failure_, QPalette::WindowText, ColorToken::redInk);
    page->addWidget(failure_);

    phoneRow_ = new QWidget;
    auto* phoneLine = new QHBoxLayout(phoneRow_);
    phoneLine->setContentsMargins(0, 0, 0, 0);
    phoneLine->setSpacing(16);
    phoneStatus_ = settingsNote("");
    phoneLine->addLayout(titled(SettingsForm::label(text("syncSettingsIphone"), TextStyle::body), phoneStatus_), 1);
    showQR_ = new QPushButton;
    QtLanguage::follow(
        *showQR_, [this] { showQR_->setText(QString::fromStdString(model_->text("syncSettingsShowQR"))); });
    connect(showQR_, &QPushButton::clicked, this, [this] { model_->showQR(); });
    phoneLine->addWidget(showQR_, 0, Qt::AlignVCenter);
    page->addWidget(phoneRow_);

    footer_ = settingsNote(text("syncSettingsFooterOn"));
    page->addWidget(footer_);

    subscription_ = model_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this] { refresh(); }); // the failure and the phone's status
}

SyncSettingsWidget::~SyncSettingsWidget()
{
    model_->onChange().remove(subscription_);
    delete sheet_.data(); // closes no sheet after the page's model is gone
}

void SyncSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_->appear();
}

void SyncSettingsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_->disappear();
}

void SyncSettingsWidget::refresh()
{
    const bool loaded = model_->isLoaded();
    const bool on = model_->status() == SyncSettingsPage::Status::on;
    form_->setVisible(loaded);
    form_->setEnabled(loaded);
    {
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(on);
    }
    failure_->setText(QString::fromStdString(model_->failure().value_or("")));
    failure_->setVisible(model_->failure().has_value());
    phoneRow_->setVisible(on);
    footer_->setVisible(on);
    const auto status = model_->phoneStatus();
    phoneStatus_->setText(QString::fromStdString(status.value_or("")));
    phoneStatus_->setVisible(status.has_value());
    if (model_->isShowingQR() && !sheet_)
        presentSheet();
}

void SyncSettingsWidget::presentSheet()
{
    sheet_ = LoginSheet::present(LoginFlow::Step::qr(), this, sheets_);
    connect(sheet_, &QDialog::finished, this, [this] { model_->sheetClosed(); });
}

} // namespace quorvel

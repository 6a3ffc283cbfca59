#include "Quorvel/Settings/GeneralSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Foundation/MainExecutor.hpp"
#include "Platform/UserDefaults.hpp"
#include "Quorvel/Settings/GeneralSettingsPage.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "Quorvel/Settings/ThemeOptionWidget.hpp"
#include "SharedUI/QtFonts.hpp"

namespace quorvel {

namespace {

QLabel* plainLabel(const std::string& text, TextStyle style)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    return label;
}

// A control's two-line label: title and detail.
QWidget* titleBlock(const std::string& title, const std::string& detail)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(title, TextStyle::body));
    auto* second = plainLabel(detail, TextStyle::subheadline);
    second->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(second);
    return block;
}

template <class T> QComboBox* picker(const std::vector<GeneralSettingsPage::Option<T>>& options, const T& current, const std::string& name)
{
    auto* box = new QComboBox;
    for (const auto& option : options) {
        box->addItem(QString::fromStdString(option.title));
        if (option.value == current)
            box->setCurrentIndex(box->count() - 1);
    }
    box->setAccessibleName(QString::fromStdString(name));
    return box;
}

} // namespace

GeneralSettingsWidget::GeneralSettingsWidget(
    std::unique_ptr<GeneralSettingsPage> model, std::shared_ptr<NotificationCenter> center, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    observer_ = center->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(),
        [widget = QPointer<GeneralSettingsWidget>(this)](const Notification&) {
            if (widget)
                widget->rebuild();
        });
    rebuild();
}

GeneralSettingsWidget::~GeneralSettingsWidget() = default;

void GeneralSettingsWidget::rebuild()
{
    if (content_) {
        // The previous controls go once control returns to the event loop: one of them may be the
        // sender of the change that led here.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* page = new QVBoxLayout(content_);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(18);
    const auto& model = *model_;

    // Theme.
    auto* themes = new QVBoxLayout;
    themes->setSpacing(8);
    themes->addWidget(plainLabel(model.text("generalSettingsThemeSection"), TextStyle::bodySemibold));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addStretch(1);
    const Theme selected = model.theme();
    for (const Theme theme : Themes::all) {
        auto* tile = new ThemeOptionWidget(theme, Themes::title(theme, model.shownLanguage()), theme == selected);
        connect(tile, &QAbstractButton::clicked, this, [this, theme] { model_->selectTheme(theme); });
        tiles->addWidget(tile, 0, Qt::AlignVCenter);
    }
    tiles->addStretch(1);
    themes->addLayout(tiles);
    page->addLayout(themes);

    // Language.
    auto* languageLine = new QHBoxLayout;
    const auto languageTitle = model.text("generalSettingsLanguage");
    languageLine->addWidget(plainLabel(languageTitle, TextStyle::body), 1);
    const auto languages = model.languageOptions();
    auto* languagePicker = picker(languages, model.language(), languageTitle);
    connect(languagePicker, &QComboBox::activated, this,
        [this, languages](int index) { model_->chooseLanguage(languages.at(index).value); });
    languageLine->addWidget(languagePicker);
    page->addLayout(languageLine);

    // Return to today.
    auto* returnLine = new QHBoxLayout;
    const auto returnTitle = model.text("generalSettingsReturnTodayTitle");
    returnLine->addWidget(titleBlock(returnTitle, model.text("generalSettingsReturnTodayDetail")), 1);
    const auto choices = model.returnToTodayOptions();
    auto* returnPicker = picker(choices, model.returnToTodayMinutes(), returnTitle);
    connect(returnPicker, &QComboBox::activated, this,
        [this, choices](int index) { model_->chooseReturnToToday(choices.at(index).value); });
    returnLine->addWidget(returnPicker);
    page->addLayout(returnLine);

    // Reporting.
    const auto toggle = [this, page](const std::string& title, const std::string& detail, bool isOn, auto set) {
        auto* line = new QHBoxLayout;
        line->addWidget(titleBlock(title, detail), 1);
        auto* box = new QCheckBox;
        box->setChecked(isOn);
        box->setAccessibleName(QString::fromStdString(title));
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) { (model_.get()->*set)(on); });
        line->addWidget(box);
        page->addLayout(line);
    };
    toggle(model.text("generalSettingsAnalyticsTitle"), model.text("generalSettingsAnalyticsDetail"), model.sendsUsage(),
        &GeneralSettingsPage::setSendsUsage);
    toggle(model.text("generalSettingsErrorReportingTitle"), model.text("generalSettingsErrorReportingDetail"),
        model.sendsErrorReports(), &GeneralSettingsPage::setSendsErrorReports);
    page->addWidget(settingsNote(model.text("generalSettingsSharingNote")));
    page->addStretch(1);
}

} // namespace quorvel

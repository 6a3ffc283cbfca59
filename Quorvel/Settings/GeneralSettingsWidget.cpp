#include "Quorvel/Settings/GeneralSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Settings/GeneralSettingsPage.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"
#include "Quorvel/Settings/SettingsNote.hpp"
#include "Quorvel/Settings/ThemeOptionWidget.hpp"

namespace quorvel {

namespace {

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
    std::unique_ptr<GeneralSettingsPage> model, const std::shared_ptr<NotificationCenter>& center, QWidget* parent)
    : RedrawnSettingsPage(center, parent)
    , model_(std::move(model))
{
    redraw();
}

GeneralSettingsWidget::~GeneralSettingsWidget() = default;

void GeneralSettingsWidget::draw(QVBoxLayout* page)
{
    const auto& model = *model_;

    // Theme.
    auto* themes = new QVBoxLayout;
    themes->setSpacing(8);
    themes->addWidget(SettingsForm::label(model.text("generalSettingsThemeSection"), TextStyle::bodySemibold));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addStretch(1);
    const Theme selected = model.theme();
    const std::string selectedNote = model.text("accessibilitySelected");
    for (const Theme theme : Themes::all) {
        auto* tile
            = new ThemeOptionWidget(theme, Themes::title(theme, model.shownLanguage()), theme == selected, selectedNote);
        connect(tile, &QAbstractButton::clicked, this, [this, theme] { model_->selectTheme(theme); });
        tiles->addWidget(tile, 0, Qt::AlignVCenter);
    }
    tiles->addStretch(1);
    themes->addLayout(tiles);
    page->addLayout(themes);

    // Language.
    auto* languageLine = new QHBoxLayout;
    const auto languageTitle = model.text("generalSettingsLanguage");
    languageLine->addWidget(SettingsForm::label(languageTitle, TextStyle::body), 1);
    const auto languages = model.languageOptions();
    auto* languagePicker = picker(languages, model.language(), languageTitle);
    connect(languagePicker, &QComboBox::activated, this,
        [this, languages](int index) { model_->chooseLanguage(languages.at(index).value); });
    languageLine->addWidget(languagePicker);
    page->addLayout(languageLine);

    // Return to today.
    auto* returnLine = new QHBoxLayout;
    const auto returnTitle = model.text("generalSettingsReturnTodayTitle");
    returnLine->addWidget(SettingsForm::titleBlock(returnTitle, model.text("generalSettingsReturnTodayDetail")), 1);
    const auto choices = model.returnToTodayOptions();
    auto* returnPicker = picker(choices, model.returnToTodayMinutes(), returnTitle);
    connect(returnPicker, &QComboBox::activated, this,
        [this, choices](int index) { model_->chooseReturnToToday(choices.at(index).value); });
    returnLine->addWidget(returnPicker);
    page->addLayout(returnLine);

    // Reporting.
    const auto toggle = [this, page](const std::string& title, const std::string& detail, bool isOn, auto set) {
        auto* line = new QHBoxLayout;
        line->addWidget(SettingsForm::titleBlock(title, detail), 1);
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
}

} // namespace quorvel

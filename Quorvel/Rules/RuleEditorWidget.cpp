#include "Quorvel/Rules/RuleEditorWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleEditorModel.hpp"
#include "Quorvel/Rules/RuleEffortPickerWidget.hpp"
#include "Quorvel/Rules/RuleFormSection.hpp"
#include "Quorvel/Rules/RuleModelButtonWidget.hpp"
#include "Quorvel/Rules/RulePromptSectionWidget.hpp"
#include "Quorvel/Rules/RuleTriggerEditorWidget.hpp"
#include "Quorvel/Rules/RuleWarningLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Sheets/AlertBox.hpp"

namespace quorvel {

namespace {

// A form row: the title on the leading side, the control on the trailing side.
QHBoxLayout* titledRow(const std::string& title, QWidget* control)
{
    auto* row = new QHBoxLayout; // owned by the section it is added to
    row->addWidget(RuleControls::label(title, TextStyle::body), 1);
    row->addWidget(control);
    return row;
}

template <class T> void select(QComboBox& box, const std::vector<RuleChoice<T>>& choices, const T& current)
{
    const QSignalBlocker blocker(&box);
    for (std::size_t index = 0; index < choices.size(); ++index) {
        if (choices[index].value == current)
            box.setCurrentIndex(static_cast<int>(index));
    }
}

} // namespace

RuleEditorWidget::RuleEditorWidget(std::shared_ptr<RuleEditorModel> model, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    content_ = new QWidget(this);
    auto* page = new QVBoxLayout(content_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(content_);
    header->setFixedHeight(52);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 0);
    back_ = new QToolButton(header);
    back_->setAutoRaise(true);
    back_->setIcon(SymbolIcons::icon("arrow.left", ColorToken::label));
    back_->setIconSize(QSize(16, 16));
    QtLanguage::follow(*back_, [this] {
        back_->setAccessibleName(QString::fromStdString(model_->text("ruleBack")));
        back_->setToolTip(back_->accessibleName());
    });
    connect(back_, &QToolButton::clicked, this, [this] { model_->close(); });
    headerRow->addWidget(back_);
    headerRow->addStretch(1);
    page->addWidget(header);

    scroll_ = new QScrollArea(content_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(buildForm());
    page->addWidget(scroll_, 1);
    column->addWidget(content_);

    subscription_ = model_->onChange().add([this] { refresh(); });
    refresh();
    QtLanguage::followChanges(*this, [this] { rebuildForm(); });
}

RuleEditorWidget::~RuleEditorWidget()
{
    model_->onChange().remove(subscription_);
    // The controls draw parts of the model: they go before it does.
    delete alert_;
    delete content_;
}

QWidget* RuleEditorWidget::buildForm()
{
    auto& model = *model_;
    const auto sections = model.sections();
    const auto header = [&](RuleEditorModel::Section section) {
        return std::ranges::find(sections, section, &RuleEditorModel::SectionHeader::section)->header;
    };
    using Section = RuleEditorModel::Section;

    auto* form = new QWidget; // owned by the scroll area
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(18);

    // Name and on/off.
    auto* nameSection = new RuleFormSection(header(Section::nameAndState), form);
    const std::string nameTitle = model.text("ruleName");
    if (model.builtIn()) {
        auto* value = RuleControls::label(model.draft().name, TextStyle::body, ColorToken::secondaryLabel);
        value->setWordWrap(false);
        nameSection->addRow(titledRow(nameTitle, value));
    } else {
        nameField_ = new QLineEdit;
        nameField_->setAccessibleName(QString::fromStdString(nameTitle));
        nameField_->setMinimumWidth(260);
        nameField_->setText(QString::fromStdString(model.draft().name));
        connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setName(text.toStdString()); });
        nameSection->addRow(titledRow(nameTitle, nameField_));
    }
    onSwitch_ = new QCheckBox;
    onSwitch_->setAccessibleName(QString::fromStdString(model.text("ruleOn")));
    connect(onSwitch_, &QCheckBox::toggled, this, [this](bool isOn) { model_->setOn(isOn); });
    nameSection->addRow(titledRow(model.text("ruleOn"), onSwitch_));
    column->addWidget(nameSection);

    warningSection_ = new RuleFormSection(header(Section::warnings), form);
    column->addWidget(warningSection_);

    triggerSection_ = new RuleFormSection(header(Section::triggers), form);
    column->addWidget(triggerSection_);

    // Hold and rest.
    auto* timing = new RuleFormSection(header(Section::timing), form);
    hold_ = RuleControls::popUp<RuleHold>(model.holdChoices(), model.draft().hold, [this](const RuleHold& hold) { model_->setHold(hold); });
    hold_->setAccessibleName(QString::fromStdString(model.text("ruleHold")));
    timing->addRow(titledRow(model.text("ruleHold"), hold_));
    rest_ = RuleControls::popUp<RuleRest>(model.restChoices(), model.draft().rest, [this](const RuleRest& rest) { model_->setRest(rest); });
    rest_->setAccessibleName(QString::fromStdString(model.text("ruleRest")));
    timing->addRow(titledRow(model.text("ruleRest"), rest_));
    column->addWidget(timing);

    // Model and effort.
    auto* models = new RuleFormSection(header(Section::model), form);
    modelButton_ = new RuleModelButtonWidget(model.modelButton());
    models->addRow(titledRow(model.text("ruleModel"), modelButton_));
    models->addRow(new RuleEffortPickerWidget(model.effortPicker()));
    column->addWidget(models);

    // Prompt.
    auto* promptSection = new RuleFormSection(header(Section::prompt), form);
    prompt_ = new RulePromptSectionWidget(model.promptSection(), model.draft().prompt, model.promptEditor(),
        [this](const std::string& text) { model_->setPrompt(text); });
    // A screen reader reads the editor by its section's title.
    prompt_->editor().setAccessibleName(QString::fromStdString(header(Section::prompt).value_or("")));
    promptSection->addRow(prompt_);
    column->addWidget(promptSection);

    // Delete or reset.
    auto* actions = new RuleFormSection(header(Section::actions), form);
    if (model.builtIn()) {
        action_ = new QPushButton(QString::fromStdString(model.text("ruleReset")));
        connect(action_, &QPushButton::clicked, this, [this] { model_->requestReset(); });
    } else {
        action_ = new QPushButton(QString::fromStdString(model.text("ruleDelete")));
        QtTheme::setColor(*action_, QPalette::ButtonText, ColorToken::destructive);
        connect(action_, &QPushButton::clicked, this, [this] { model_->requestDelete(); });
    }
    action_->setFlat(true);
    action_->setFocusPolicy(Qt::TabFocus);
    actions->addRow(action_);
    column->addWidget(actions);
    column->addStretch(1);
    return form;
}

void RuleEditorWidget::rebuildForm()
{
    nameField_ = nullptr;
    warnings_.clear();
    triggers_.clear();
    // The previous form goes once control returns to the event loop.
    if (QWidget* previous = scroll_->takeWidget()) {
        previous->hide();
        previous->deleteLater();
    }
    scroll_->setWidget(buildForm());
    refresh();
}

void RuleEditorWidget::refresh()
{
    auto& model = *model_;
    const auto& draft = model.draft();
    if (nameField_ && nameField_->text().toStdString() != draft.name) {
        const QSignalBlocker blocker(nameField_);
        nameField_->setText(QString::fromStdString(draft.name));
    }
    {
        const QSignalBlocker blocker(onSwitch_);
        onSwitch_->setChecked(draft.isOn);
    }
    refreshWarnings();
    refreshTriggers();
    select(*hold_, model.holdChoices(), draft.hold);
    select(*rest_, model.restChoices(), draft.rest);
    prompt_->setSection(model.promptSection(), draft.prompt);
    if (model.builtIn())
        action_->setEnabled(model.isResetAllowed());
    followAlerts();
}

void RuleEditorWidget::refreshWarnings()
{
    const auto warnings = model_->warnings();
    std::vector<std::string> shown;
    for (const auto* label : warnings_)
        shown.push_back(label->text());
    if (shown == warnings && !warnings_.empty() == !warningSection_->isHidden())
        return;
    warningSection_->clearRows();
    warnings_.clear();
    for (const auto& warning : warnings) {
        auto* label = new RuleWarningLabel(warning);
        label->setFont(QtFonts::font(TextStyle::body));
        warnings_.push_back(label);
        warningSection_->addRow(label);
    }
    warningSection_->setVisible(!warnings.empty());
}

void RuleEditorWidget::refreshTriggers()
{
    auto editors = model_->triggerEditors();
    if (editors.size() == triggers_.size() && !triggerSection_->isEmpty()) {
        for (std::size_t index = 0; index < editors.size(); ++index)
            triggers_[index]->setEditor(std::move(editors[index]));
        return;
    }
    triggerSection_->clearRows();
    triggers_.clear();
    for (auto& editor : editors) {
        auto* block = new RuleTriggerEditorWidget(std::move(editor));
        triggers_.push_back(block);
        triggerSection_->addRow(block);
    }
    auto* add = RuleControls::textButton(model_->text("ruleAddTrigger"), "plus");
    connect(add, &QToolButton::clicked, this, [this] { model_->addTrigger(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    triggerSection_->addRow(addRow);
}

void RuleEditorWidget::followAlerts()
{
    auto& model = *model_;
    const bool deleting = model.isConfirmingDelete();
    const bool resetting = model.isConfirmingReset();
    if (!deleting && !resetting) {
        if (alert_) {
            alert_->hide();
            alert_->deleteLater();
            alert_ = nullptr;
        }
        return;
    }
    if (alert_)
        return;
    const auto shown = deleting ? model.deleteAlert() : model.resetAlert();
    alert_ = new AlertBox(window());
    alert_->setText(QString::fromStdString(shown.title));
    if (shown.message)
        alert_->setInformativeText(QString::fromStdString(*shown.message));
    auto* confirm = alert_->addButton(
        QString::fromStdString(shown.confirm), shown.isDestructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    auto* cancel = alert_->addButton(QString::fromStdString(shown.cancel), QMessageBox::RejectRole);
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    // Any closing but the confirm button cancels. The alert deletes itself; the model's answer
    // may drop this page.
    connect(alert_, &QDialog::finished, this, [this, box = alert_, confirm, deleting] {
        alert_ = nullptr;
        if (box->clickedButton() == confirm)
            deleting ? model_->confirmDelete() : model_->confirmReset();
        else
            deleting ? model_->cancelDelete() : model_->cancelReset();
    });
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    alert_->open();
}

} // namespace quorvel

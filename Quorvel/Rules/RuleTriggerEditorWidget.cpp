#include "Quorvel/Rules/RuleTriggerEditorWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Rules/RuleControls.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

// Everything the block shows but the filter texts: equal shapes need no new controls.
struct Shape {
    RuleTrigger trigger;
    std::optional<std::string> orCaption;
    std::vector<RuleChoice<std::string>> rules;
    std::vector<RuleTriggerEditor::KindSection> kinds;
    bool canRunNow;

    explicit Shape(const RuleTriggerEditor& editor)
        : trigger(editor.trigger())
        , orCaption(editor.orCaption())
        , rules(editor.ruleChoices())
        , kinds(editor.kindSections())
        , canRunNow(editor.canRunNow())
    {
        for (auto& filter : trigger.filters)
            filter.text.clear();
    }

    bool operator==(const Shape&) const = default;
};

QComboBox* kindMenu(const RuleTriggerEditor& editor, std::function<void(RuleTriggerKind)> chosen)
{
    auto* box = new QComboBox; // owned by the layout it is added to
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setFocusPolicy(Qt::TabFocus);
    auto* model = new QStandardItemModel(box);
    std::vector<std::optional<RuleTriggerKind>> rows;
    for (const auto& section : editor.kindSections()) {
        auto* header = new QStandardItem(QString::fromStdString(section.title));
        header->setFlags(Qt::NoItemFlags);
        QFont font = box->font();
        font.setBold(true);
        header->setFont(font);
        model->appendRow(header);
        rows.push_back(std::nullopt);
        for (const auto& kind : section.kinds) {
            model->appendRow(new QStandardItem(QString::fromStdString(kind.title)));
            rows.push_back(kind.value);
        }
    }
    box->setModel(model);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == editor.trigger().kind)
            box->setCurrentIndex(static_cast<int>(row));
    }
    QObject::connect(box, &QComboBox::activated, box, [rows, chosen = std::move(chosen)](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < rows.size() && rows[static_cast<std::size_t>(index)])
            chosen(*rows[static_cast<std::size_t>(index)]);
    });
    return box;
}

// A screen part's toggle: filled with the accent while on, in both appearances.
QString partToggleStyle()
{
    return QString("QToolButton { border: none; border-radius: 5px; padding: 2px 8px; background: %1; color: %2; }"
                   "QToolButton:checked { background: %3; color: %4; }")
        .arg(QtTheme::color(ColorToken::controlFill).name(QColor::HexArgb), QtTheme::color(ColorToken::label).name(),
            QtTheme::color(ColorToken::accent).name(), QtTheme::color(ColorToken::onAccent).name());
}

} // namespace

RuleTriggerEditorWidget::RuleTriggerEditorWidget(RuleTriggerEditor editor, QWidget* parent)
    : QWidget(parent)
    , editor_(std::move(editor))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void RuleTriggerEditorWidget::setEditor(RuleTriggerEditor editor)
{
    const bool sameShape = Shape(editor) == Shape(*editor_);
    editor_.emplace(std::move(editor));
    if (!sameShape) {
        rebuild();
        return;
    }
    const auto rows = editor_->filterRows();
    for (std::size_t index = 0; index < rows.size() && index < textFields_.size(); ++index) {
        auto* field = textFields_[index];
        const QString text = QString::fromStdString(rows[index].text);
        if (field && field->text() != text)
            field->setText(text);
    }
}

void RuleTriggerEditorWidget::rebuild()
{
    if (content_) {
        // The old controls go once control returns to the event loop: one of them may be the
        // sender of the change that led here.
        content_->hide();
        content_->deleteLater();
    }
    textFields_.clear();
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* block = new QVBoxLayout(content_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(8);

    if (const auto caption = editor_->orCaption())
        block->addWidget(RuleControls::label(*caption, TextStyle::subheadline, ColorToken::secondaryLabel));
    addHeader(*block);
    const auto rows = editor_->filterRows();
    for (std::size_t index = 0; index < rows.size(); ++index)
        addFilterRow(*block, index, rows[index]);
    if (editor_->canAddFilter()) {
        auto* add = RuleControls::textButton(editor_->addFilterTitle(), "plus");
        connect(add, &QToolButton::clicked, this, [this] { act([](auto& editor) { editor.addFilter(); }); });
        block->addWidget(add, 0, Qt::AlignLeft);
    }
}

void RuleTriggerEditorWidget::addHeader(QVBoxLayout& block)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(kindMenu(*editor_, [this](RuleTriggerKind kind) { act([&](auto& editor) { editor.chooseKind(kind); }); }));
    switch (editor_->control()) {
    case RuleTriggerEditor::Control::parts:
        for (const auto& toggle : editor_->partToggles()) {
            auto* button = new QToolButton;
            button->setCheckable(true);
            button->setChecked(toggle.isOn);
            button->setText(QString::fromStdString(toggle.title));
            button->setFont(QtFonts::font(TextStyle::subheadline));
            button->setFocusPolicy(Qt::TabFocus);
            QtTheme::follow(*button, [button] { button->setStyleSheet(partToggleStyle()); });
            connect(button, &QToolButton::toggled, this,
                [this, part = toggle.part](bool isOn) { act([&](auto& editor) { editor.setPart(part, isOn); }); });
            header->addWidget(button);
        }
        break;
    case RuleTriggerEditor::Control::rule:
        header->addWidget(RuleControls::popUp<std::string>(
            editor_->ruleChoices(), editor_->trigger().rule, [this](const std::string& id) { act([&](auto& editor) { editor.chooseRule(id); }); }));
        break;
    case RuleTriggerEditor::Control::interval:
        header->addWidget(RuleControls::popUp<RuleDuration>(editor_->intervalChoices(), editor_->trigger().interval,
            [this](const RuleDuration& interval) { act([&](auto& editor) { editor.chooseInterval(interval); }); }));
        break;
    case RuleTriggerEditor::Control::runNow: {
        auto* run = new QPushButton(QString::fromStdString(editor_->runNowTitle()));
        run->setFont(QtFonts::font(TextStyle::subheadline));
        run->setEnabled(editor_->canRunNow());
        run->setFocusPolicy(Qt::TabFocus);
        connect(run, &QPushButton::clicked, this, [this] { act([](auto& editor) { editor.runNow(); }); });
        header->addWidget(run);
        break;
    }
    case RuleTriggerEditor::Control::none:
        break;
    }
    header->addStretch(1);
    header->addWidget(RuleControls::removeButton(editor_->removeTitle(), [this] { act([](auto& editor) { editor.remove(); }); }));
    block.addLayout(header);
}

void RuleTriggerEditorWidget::addFilterRow(QVBoxLayout& block, std::size_t index, const RuleTriggerEditor::FilterRow& row)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* mark = new QLabel;
    SymbolIcons::show(*mark, "line.3.horizontal.decrease", 12, ColorToken::secondaryLabel);
    mark->setFixedWidth(18);
    mark->setAlignment(Qt::AlignCenter);
    line->addWidget(mark);
    line->addWidget(RuleControls::popUp<RuleFilterValue>(
        row.values, row.value, [this, index](const RuleFilterValue& value) { act([&](auto& editor) { editor.chooseFilterValue(index, value); }); }));
    line->addWidget(RuleControls::popUp<RuleComparison>(row.comparisons, row.comparison,
        [this, index](const RuleComparison& comparison) {
            act([&](auto& editor) { editor.chooseComparison(index, comparison); });
        }));
    QLineEdit* field = nullptr;
    if (row.showsText) {
        field = new QLineEdit(QString::fromStdString(row.text));
        field->setFixedWidth(176);
        connect(field, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { act([&](auto& editor) { editor.setFilterText(index, text.toStdString()); }); });
        line->addWidget(field);
    }
    textFields_.push_back(field);
    line->addStretch(1);
    line->addWidget(RuleControls::removeButton(editor_->removeTitle(), [this, index] { act([&](auto& editor) { editor.removeFilter(index); }); }));
    block.addLayout(line);
}

} // namespace quorvel

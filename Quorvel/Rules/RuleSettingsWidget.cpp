#include "Quorvel/Rules/RuleSettingsWidget.hpp"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleEditorWidget.hpp"
#include "Quorvel/Rules/RuleFormSection.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "Quorvel/Rules/RuleRowWidget.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

RuleSettingsWidget::RuleSettingsWidget(std::unique_ptr<RuleListModel> model, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    list_ = new QScrollArea(this);
    auto* scroll = static_cast<QScrollArea*>(list_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget; // owned by the scroll area
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(18);
    builtIn_ = new RuleFormSection(model_->text("rulesBuiltInSection"), form);
    custom_ = new RuleFormSection(model_->text("rulesCustomSection"), form);
    sections->addWidget(builtIn_);
    sections->addWidget(custom_);
    sections->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(list_);

    subscription_ = model_->onChange().add([this] { refresh(); });
    refresh();
    QtLanguage::followChanges(*this, [this] { refresh(); }); // the rows, or the editor's form
}

RuleSettingsWidget::~RuleSettingsWidget()
{
    model_->onChange().remove(subscription_);
    // The controls draw parts of the model: they go before it does.
    delete editor_;
    delete list_;
}

void RuleSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (rowsStale_ && !model_->editor())
        rebuildRows();
}

void RuleSettingsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_->disappear();
}

void RuleSettingsWidget::refresh()
{
    const auto& editing = model_->editor();
    if (editor_ && (!editing || &editor_->model() != editing.get())) {
        // The old editor may be the sender of the change that led here.
        editor_->hide();
        editor_->deleteLater();
        editor_ = nullptr;
    }
    if (editing && !editor_) {
        editor_ = new RuleEditorWidget(editing, this);
        layout()->addWidget(editor_);
    }
    // Rows are built only while they can be seen; a hidden page builds them when shown again.
    rowsStale_ = true;
    if (!editing && isVisible())
        rebuildRows();
    list_->setVisible(!editing);
    if (editor_)
        editor_->setVisible(true);
}

void RuleSettingsWidget::rebuildRows()
{
    rowsStale_ = false;
    builtIn_->clearRows();
    custom_->clearRows();
    builtIn_->setHeader(model_->text("rulesBuiltInSection"));
    custom_->setHeader(model_->text("rulesCustomSection"));
    rows_.clear();
    const auto noModel = model_->noModelText();
    const auto addRows = [&](RuleFormSection& section, const std::vector<RuleListModel::Row>& rows) {
        for (const auto& row : rows) {
            const auto id = row.rule.id;
            auto* widget = new RuleRowWidget(row, noModel,
                { [this, id](bool isOn) { model_->setOn(id, isOn); }, [this, id] { model_->open(id); } });
            rows_.push_back(widget);
            section.addRow(widget);
        }
    };
    addRows(*builtIn_, model_->builtInRows());
    addRows(*custom_, model_->customRows());
    auto* add = RuleControls::textButton(model_->text("rulesAdd"), "plus");
    connect(add, &QToolButton::clicked, this, [this] { model_->add(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch(1);
    custom_->addRow(addRow);
    add_ = add;
}

} // namespace quorvel

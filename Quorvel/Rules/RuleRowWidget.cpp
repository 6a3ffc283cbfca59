#include "Quorvel/Rules/RuleRowWidget.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleWarningLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

RuleRowWidget::RuleRowWidget(
    const RuleListModel::Row& row, const std::string& noModelText, Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this); // owned by this widget
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(12);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = RuleControls::label(row.rule.name, TextStyle::body);
    texts->addWidget(name);
    if (!row.summary.empty()) {
        auto* summary = RuleControls::label(row.summary, TextStyle::subheadline, ColorToken::secondaryLabel);
        summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(summary);
    }
    if (row.problem) {
        warning_ = new RuleWarningLabel(*row.problem);
        warning_->setFont(QtFonts::font(TextStyle::subheadline));
        warning_->setLineLimit(2);
        texts->addWidget(warning_);
    }
    line->addLayout(texts, 1);

    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(1);
    const int column = static_cast<int>(RuleListModel::modelColumnWidth);
    model_ = RuleControls::label("", TextStyle::subheadline, ColorToken::secondaryLabel);
    model_->setWordWrap(false);
    model_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString modelName = QString::fromStdString(row.model.value_or(noModelText));
    model_->setText(model_->fontMetrics().elidedText(modelName, Qt::ElideMiddle, column));
    model_->setToolTip(modelName);
    model_->setMaximumWidth(column);
    trailing->addWidget(model_, 0, Qt::AlignRight);
    if (row.effort) {
        auto* effort = RuleControls::label(*row.effort, TextStyle::caption, ColorToken::secondaryLabel);
        effort->setWordWrap(false);
        effort->setMaximumWidth(column);
        trailing->addWidget(effort, 0, Qt::AlignRight);
    }
    line->addLayout(trailing);

    switch_ = new QCheckBox(this);
    switch_->setChecked(row.rule.isOn);
    switch_->setAccessibleName(QString::fromStdString(row.rule.name));
    switch_->setFocusPolicy(Qt::TabFocus);
    switch_->setCursor(Qt::ArrowCursor);
    connect(switch_, &QCheckBox::toggled, this, [this](bool isOn) { actions_.setOn(isOn); });
    line->addWidget(switch_);

    auto* chevron = new QLabel(this);
    SymbolIcons::show(*chevron, "chevron.right", 10, ColorToken::tertiaryLabel);
    line->addWidget(chevron);
}

void RuleRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        actions_.open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace quorvel

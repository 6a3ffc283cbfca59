#include "Quorvel/Rules/RulePromptSectionWidget.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quorvel/Rules/PromptEditorController.hpp"
#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleWarningLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

RulePromptSectionWidget::RulePromptSectionWidget(RulePromptSection section, const std::string& prompt,
    std::shared_ptr<PromptEditorController> controller, PromptEditor::Changed changed, QWidget* parent)
    : QWidget(parent)
    , section_(std::move(section))
    , controller_(std::move(controller))
    , editor_(new PromptEditor(controller_, section_.placeholder(), std::move(changed), this))
    , insertButton_(RuleControls::textButton(section_.insertTitle(), "plus"))
    , insertMenu_(new QMenu(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    editor_->setPrompt(prompt);
    editor_->setFixedHeight(editorHeight);
    layout->addWidget(editor_);

    // The menu opens below the button without a nested event loop, filled from the section in
    // force then.
    connect(insertButton_, &QToolButton::clicked, this,
        [this] { insertMenu_->popup(insertButton_->mapToGlobal(insertButton_->rect().bottomLeft())); });
    connect(insertMenu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    layout->addWidget(insertButton_, 0, Qt::AlignLeft);
    rebuildRows();
}

void RulePromptSectionWidget::setSection(RulePromptSection section, const std::string& prompt)
{
    section_ = std::move(section);
    editor_->setPlaceholder(section_.placeholder());
    editor_->setPrompt(prompt);
    insertButton_->setText(QString::fromStdString(section_.insertTitle()));
    rebuildRows();
}

void RulePromptSectionWidget::fillMenu()
{
    insertMenu_->clear();
    for (const auto& group : section_.insertMenu()) {
        insertMenu_->addSection(QString::fromStdString(group.title));
        for (const auto& item : group.items) {
            QString title = QString::fromStdString(item.title);
            title.replace('&', "&&"); // a literal title, never a mnemonic
            auto* action = insertMenu_->addAction(title);
            connect(action, &QAction::triggered, this,
                [controller = controller_, token = item.token] { controller->insert(token); });
        }
    }
}

void RulePromptSectionWidget::rebuildRows()
{
    if (rows_) {
        rows_->hide();
        rows_->deleteLater();
    }
    rows_ = new QWidget(this);
    auto* grid = new QGridLayout(rows_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const auto& row : section_.rows()) {
        grid->addWidget(RuleControls::label(row.token, RuleControls::promptFont()), line, 0, Qt::AlignTop);
        if (row.isWarning) {
            auto* warning = new RuleWarningLabel(row.text);
            warning->setFont(QtFonts::font(TextStyle::body));
            grid->addWidget(warning, line, 1);
        } else {
            grid->addWidget(RuleControls::label(row.text, TextStyle::body, ColorToken::secondaryLabel), line, 1);
        }
        ++line;
    }
    rows_->setVisible(line > 0);
    static_cast<QVBoxLayout*>(layout())->addWidget(rows_);
}

} // namespace quorvel

#include "Quorvel/Rules/RuleFormSection.hpp"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Quorvel/Rules/RuleControls.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

constexpr int rowInset = 12;

// The hairline between two rows of a section.
class RowSeparator : public QWidget {
public:
    explicit RowSeparator(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QtTheme::color(ColorToken::separator));
    }
};

} // namespace

RuleFormSection::RuleFormSection(const std::optional<std::string>& header, QWidget* parent)
    : QWidget(parent)
    , header_(RuleControls::label("", TextStyle::subheadlineSemibold, ColorToken::secondaryLabel))
    , box_(new GroupBoxWidget(this))
    , rows_(new QVBoxLayout(box_))
{
    auto* column = new QVBoxLayout(this); // owned by this widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    header_->setContentsMargins(rowInset, 0, rowInset, 0);
    column->addWidget(header_);
    column->addWidget(box_);
    rows_->setContentsMargins(rowInset, 8, rowInset, 8);
    rows_->setSpacing(8);
    setHeader(header);
}

void RuleFormSection::setHeader(const std::optional<std::string>& header)
{
    header_->setVisible(header.has_value());
    header_->setText(QString::fromStdString(header.value_or("")));
}

void RuleFormSection::addRow(QWidget* row)
{
    // Shown at once, where a layout would show it a turn of the event loop later: the rows that
    // take the old ones' place count in the page's height at once, and the page keeps its place.
    const auto add = [this](QWidget* widget) {
        rows_->addWidget(widget);
        widget->show();
    };
    if (!isEmpty())
        add(new RowSeparator(box_));
    add(row);
}

void RuleFormSection::addRow(QLayout* row)
{
    auto* holder = new QWidget(box_);
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    addRow(holder);
}

void RuleFormSection::clearRows()
{
    while (auto* item = rows_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            // One of the rows may be the sender of the change that led here.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

bool RuleFormSection::isEmpty() const
{
    return rows_->count() == 0;
}

} // namespace quorvel

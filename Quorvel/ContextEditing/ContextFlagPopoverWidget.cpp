#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "SharedUI/Sheets/PopoverPlacement.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

int roundedPoints(double points)
{
    return static_cast<int>(std::lround(points));
}

} // namespace

ContextFlagPopoverWidget::ContextFlagPopoverWidget(ContextFlagPopover popover, std::function<void()> onClosed, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , popover_(std::move(popover))
    , onClosed_(std::move(onClosed))
    , reason_(new QLineEdit(this))
    , note_(new QLabel(this))
    , error_(new QLabel(this))
{
    using Popover = ContextFlagPopover;
    setFixedWidth(roundedPoints(Popover::width));
    setFont(QtFonts::font(TextStyle::body));
    setAutoFillBackground(true);

    SheetFields::setTitle(*reason_, popover_.placeholder());
    reason_->setText(QString::fromStdString(popover_.draft()));
    QObject::connect(reason_, &QLineEdit::textEdited, this, [this](const QString& text) { popover_.setDraft(text.toStdString()); });

    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setFont(QtFonts::font(TextStyle::subheadline));
    note_->setText(QString::fromStdString(popover_.note()));
    QtTheme::setColor(*note_, QPalette::WindowText, ColorToken::secondaryLabel);

    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setFont(QtFonts::font(TextStyle::subheadline));
    error_->setText(QString::fromStdString(popover_.error()));
    QtTheme::setColor(*error_, QPalette::WindowText, ColorToken::redInk);
    error_->setVisible(!popover_.error().empty());

    auto* column = new QVBoxLayout(this); // owned by this widget, as everything below
    column->setContentsMargins(roundedPoints(Popover::padding), roundedPoints(Popover::padding), roundedPoints(Popover::padding), roundedPoints(Popover::padding));
    column->setSpacing(roundedPoints(Popover::partSpacing));
    auto* field = new QVBoxLayout;
    field->setSpacing(roundedPoints(Popover::fieldSpacing));
    field->addWidget(reason_);
    field->addWidget(note_);
    field->addWidget(error_);
    column->addLayout(field);

    int rowWidth = 0;
    for (const auto kind : popover_.buttons()) {
        // The commit button is the default one, which Return presses.
        const auto role = kind == Popover::Button::commit ? DialogButton::Role::primary : DialogButton::Role::cancel;
        auto* button = new DialogButtonWidget(
            { popover_.title(kind), role, false, false, {} }, this, DialogButtonWidget::popoverSidePadding);
        button->setFixedSize(button->sizeHint());
        QObject::connect(button, &QAbstractButton::clicked, this, [this, kind] { popover_.press(kind); });
        buttons_[kind] = button;
        rowWidth += button->width() + (rowWidth > 0 ? roundedPoints(Popover::buttonSpacing) : 0);
    }
    // One row, Remove at the leading edge and the others at the trailing one; where the titles of
    // a language are too long for that, Remove takes a row of its own above the others.
    const bool oneRow = rowWidth <= width() - 2 * roundedPoints(Popover::padding);
    auto* row = new QHBoxLayout;
    row->setSpacing(roundedPoints(Popover::buttonSpacing));
    for (const auto kind : popover_.buttons()) {
        if (kind == Popover::Button::remove && !oneRow) {
            column->addWidget(buttons_[kind], 0, Qt::AlignLeading);
            continue;
        }
        if (kind == Popover::Button::cancel)
            row->addStretch(1);
        row->addWidget(buttons_[kind]);
    }
    column->addLayout(row);
}

DialogButtonWidget* ContextFlagPopoverWidget::button(ContextFlagPopover::Button button) const
{
    const auto found = buttons_.find(button);
    return found == buttons_.end() ? nullptr : found->second;
}

void ContextFlagPopoverWidget::popUp(const QWidget& anchor)
{
    adjustSize();
    PopoverPlacement::popUp(*this, anchor);
}

void ContextFlagPopoverWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SheetWindow::paintEdge(*this, painter);
}

void ContextFlagPopoverWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        popover_.press(ContextFlagPopover::Button::commit);
        event->accept();
        return;
    case Qt::Key_Escape:
        popover_.press(ContextFlagPopover::Button::cancel);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ContextFlagPopoverWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reason_->setFocus();
}

void ContextFlagPopoverWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (onClosed_)
        onClosed_();
}

} // namespace quorvel

#include "Quorvel/Account/SignIn/LoginCodeRow.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

LoginCodeRow::LoginCodeRow(LoginSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , field_(new QLineEdit(this))
{
    setFixedHeight(height);
    setMinimumWidth(LoginSheetModel::codeLength * cellWidth + (LoginSheetModel::codeLength - 1) * cellSpacing);
    // The field keeps focus, typing and pasting; the cells show what it holds.
    field_->setFrame(false);
    field_->installEventFilter(this); // it is never painted
    field_->setAttribute(Qt::WA_InputMethodEnabled, false);
    field_->setAccessibleName(QString::fromStdString(model_.text("loginCodeAccessibility")));
    QObject::connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.setCode(text.toStdString());
        refresh();
    });
}

QRect LoginCodeRow::cellRect(int index) const
{
    const int total = LoginSheetModel::codeLength * cellWidth + (LoginSheetModel::codeLength - 1) * cellSpacing;
    const int left = (width() - total) / 2;
    const int top = (height - slotHeight - 8 - underlineHeight) / 2;
    return { left + index * (cellWidth + cellSpacing), top, cellWidth, slotHeight + 8 + underlineHeight };
}

void LoginCodeRow::refresh()
{
    const QString code = QString::fromStdString(model_.flow().code());
    if (field_->text() != code)
        field_->setText(code);
    field_->setEnabled(model_.isCodeEditable());
    update();
}

void LoginCodeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(model_.codeOpacity());
    QFont digitFont = font();
    digitFont.setPointSizeF(digitFont.pointSizeF() * 1.6);
    digitFont.setWeight(QFont::DemiBold);
    digitFont.setStyleHint(QFont::Monospace);
    const auto cells = model_.codeCells();
    for (int index = 0; index < LoginSheetModel::codeLength; ++index) {
        const auto& cell = cells[static_cast<std::size_t>(index)];
        const QRect box = cellRect(index);
        const QRect slot(box.left(), box.top(), box.width(), slotHeight);
        if (cell.digit) {
            painter.setFont(digitFont);
            painter.setPen(QtTheme::color(ColorToken::label));
            painter.drawText(slot, Qt::AlignCenter, QString(QChar(*cell.digit)));
        } else {
            const QColor dot = QtTheme::color(cell.active ? ColorToken::accent : ColorToken::tertiaryLabel);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(slot.center().x() - 2.0, slot.center().y() - 2.0, 5, 5));
        }
        QPainterPath underline;
        underline.addRoundedRect(QRectF(box.left(), box.bottom() - underlineHeight + 1, box.width(), underlineHeight), 1, 1);
        painter.fillPath(underline, QtTheme::color(cell.active ? ColorToken::accent : ColorToken::quaternaryLabel));
    }
}

void LoginCodeRow::mousePressEvent(QMouseEvent*)
{
    if (model_.isCodeEditable())
        field_->setFocus(Qt::MouseFocusReason);
}

void LoginCodeRow::resizeEvent(QResizeEvent*) { field_->setGeometry(rect()); }

bool LoginCodeRow::eventFilter(QObject* watched, QEvent* event)
{
    return (watched == field_ && event->type() == QEvent::Paint) || QWidget::eventFilter(watched, event);
}

} // namespace quorvel

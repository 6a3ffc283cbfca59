#include "SharedUI/Sheets/DialogButtonWidget.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

DialogButtonWidget::DialogButtonWidget(const DialogButton& button, QWidget* parent, int padding)
    : QAbstractButton(parent)
    , look_(DialogButtonLook::of(button))
    , isBusy_(button.isBusy)
    , padding_(padding)
{
    setFont(QtFonts::font(TextStyle::body));
    setButton(button);
}

void DialogButtonWidget::setButton(const DialogButton& button)
{
    look_ = DialogButtonLook::of(button);
    isBusy_ = button.isBusy;
    setText(QString::fromStdString(button.title));
    setEnabled(!button.isDisabled);
    update();
}

QSize DialogButtonWidget::sizeHint() const
{
    return sizeFor(text(), font(), isBusy_, padding_);
}

QSize DialogButtonWidget::sizeFor(const QString& title, const QFont& font, bool isBusy, int padding)
{
    const double textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const double busyWidth = isBusy ? spinnerSize + spinnerGap : 0;
    return { static_cast<int>(std::ceil(textWidth + busyWidth)) + 2 * padding, height };
}

void DialogButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), look_, text(), font(), isBusy_, padding_);
}

void DialogButtonWidget::paint(QPainter& painter, const QRect& area, const DialogButtonLook& look, const QString& title,
    const QFont& font, bool isBusy, int padding)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(look.fill, look.fillAlpha));
    painter.drawRoundedRect(QRectF(area), 6, 6);

    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double textWidth = std::min(metrics.horizontalAdvance(title), area.width() - 2.0 * padding);
    const double busyWidth = isBusy ? spinnerSize + spinnerGap : 0;
    double x = area.x() + (area.width() - textWidth - busyWidth) / 2;
    const QColor ink = QtTheme::color(look.text);
    if (isBusy) {
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(x, area.y() + (area.height() - spinnerSize) / 2.0, spinnerSize, spinnerSize), 90 * 16,
            270 * 16);
        x += busyWidth;
    }
    painter.setPen(ink);
    const QString shown = metrics.elidedText(title, Qt::ElideRight, textWidth + 1);
    painter.drawText(QRectF(x, area.y(), textWidth + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        shown);
    painter.restore();
}

} // namespace quorvel

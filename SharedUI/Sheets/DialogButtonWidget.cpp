#include "SharedUI/Sheets/DialogButtonWidget.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

DialogButtonWidget::DialogButtonWidget(const DialogButton& button, QWidget* parent)
    : QAbstractButton(parent)
    , look_(DialogButtonLook::of(button))
    , isBusy_(button.isBusy)
{
    setFocusPolicy(Qt::NoFocus);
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
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const double busyWidth = isBusy_ ? spinnerSize + spinnerGap : 0;
    return { static_cast<int>(std::ceil(textWidth + busyWidth)) + 2 * sidePadding, height };
}

void DialogButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look_.opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(look_.fill, look_.fillAlpha));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    const QFontMetricsF metrics(font());
    const double textWidth = std::min(metrics.horizontalAdvance(text()), width() - 2.0 * sidePadding);
    const double busyWidth = isBusy_ ? spinnerSize + spinnerGap : 0;
    double x = (width() - textWidth - busyWidth) / 2;
    const QColor ink = QtTheme::color(look_.text);
    if (isBusy_) {
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(x, (height - spinnerSize) / 2.0, spinnerSize, spinnerSize), 90 * 16, 270 * 16);
        x += busyWidth;
    }
    painter.setPen(ink);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textWidth + 1);
    painter.drawText(QRectF(x, 0, textWidth + 1, height), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace quorvel

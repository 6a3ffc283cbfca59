#include "SharedUI/Widgets/StatusPillButton.hpp"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

StatusPillButton::StatusPillButton(SymbolLabel label, StatusPillStyle style, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , label_(std::move(label))
    , style_(style)
{
    setFont(QtFonts::font(TextStyle::body));
    setText(QString::fromStdString(label_.title));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QColor StatusPillButton::fill() const
{
    return QtTheme::color(style_.background(isDown(), QtTheme::appearance()));
}

QSize StatusPillButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int width = static_cast<int>(2 * StatusPillStyle::horizontalPadding) + symbolSize + symbolSpacing + textWidth;
    const int height = std::max(static_cast<int>(StatusPillStyle::minHeight), QFontMetrics(font()).height());
    return { width, height };
}

void StatusPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), StatusPillStyle::cornerRadius, StatusPillStyle::cornerRadius);
    painter.fillPath(pill, fill());
    const QColor ink = QtTheme::color(style_.foreground());
    const double left = StatusPillStyle::horizontalPadding;
    const QImage symbol = SymbolIcons::image(label_.symbol, static_cast<int>(symbolSize * devicePixelRatioF()), ink);
    painter.drawImage(QRectF(left, (height() - symbolSize) / 2.0, symbolSize, symbolSize), symbol);
    painter.setPen(ink);
    const QRectF textRect(left + symbolSize + symbolSpacing, 0, width() - left - symbolSize - symbolSpacing, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace quorvel

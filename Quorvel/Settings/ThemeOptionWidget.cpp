#include "Quorvel/Settings/ThemeOptionWidget.hpp"

#include <algorithm>
#include <array>

#include <QPainter>
#include <QPainterPath>

#include "Quorvel/Settings/WindowSketch.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"

namespace quorvel {

namespace {

constexpr int captionPaddingX = 8;
constexpr int captionPaddingY = 2;

void paintSketch(QPainter& painter, const WindowSketch& sketch)
{
    painter.fillRect(QRectF(0, 0, WindowSketch::sidebarWidth, WindowSketch::height), QtTheme::color(sketch.sidebar()));
    painter.fillRect(QRectF(WindowSketch::sidebarWidth, 0, WindowSketch::width - WindowSketch::sidebarWidth, WindowSketch::height),
        QtTheme::color(sketch.content()));
    painter.fillRect(QRectF(WindowSketch::sidebarWidth - 1, 0, 1, WindowSketch::height), QtTheme::color(sketch.separator()));
    const std::array<QColor, 3> dots { QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64) };
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 3; ++index) {
        painter.setBrush(dots[index]);
        painter.drawEllipse(QRectF(WindowSketch::dotX(index), WindowSketch::dotInset, WindowSketch::dotSide, WindowSketch::dotSide));
    }
}

} // namespace

ThemeOptionWidget::ThemeOptionWidget(
    Theme theme, const std::string& title, bool isSelected, const std::string& selectedNote, QWidget* parent)
    : QAbstractButton(parent)
    , theme_(theme)
    , isSelected_(isSelected)
{
    setText(QString::fromStdString(title));
    FocusEffects::switchOff(*this); // a plain tile: the quieter focus mark
    setCheckable(false);
    setAccessibleName(text());
    if (isSelected)
        setAccessibleDescription(QString::fromStdString(selectedNote));
    setFont(QtFonts::font(TextStyle::subheadline));
}

QSize ThemeOptionWidget::sizeHint() const
{
    const int frame = padding * 2;
    const QFontMetrics metrics(font());
    const int captionWidth = metrics.horizontalAdvance(text()) + captionPaddingX * 2;
    const int width = std::max(static_cast<int>(WindowSketch::width) + frame, captionWidth);
    return { width, static_cast<int>(WindowSketch::height) + frame + spacing + metrics.height() + captionPaddingY * 2 };
}

QRect ThemeOptionWidget::sketchRect() const
{
    const int x = (width() - static_cast<int>(WindowSketch::width)) / 2;
    return { x, padding, static_cast<int>(WindowSketch::width), static_cast<int>(WindowSketch::height) };
}

void ThemeOptionWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect sketch = sketchRect();

    // The miniature: light, dark, or for the system theme the dark sketch over the light one
    // masked to the lower-right half.
    painter.save();
    painter.translate(sketch.topLeft());
    QPainterPath window;
    window.addRoundedRect(QRectF(0, 0, WindowSketch::width, WindowSketch::height), WindowSketch::cornerRadius, WindowSketch::cornerRadius);
    painter.setClipPath(window);
    paintSketch(painter, WindowSketch { thumbnailAppearance(theme_, 0, 0) });
    if (theme_ == Theme::system) {
        QPainterPath lowerRight;
        lowerRight.moveTo(WindowSketch::width, 0);
        lowerRight.lineTo(WindowSketch::width, WindowSketch::height);
        lowerRight.lineTo(0, WindowSketch::height);
        lowerRight.closeSubpath();
        painter.setClipPath(window.intersected(lowerRight));
        paintSketch(painter, WindowSketch { Appearance::dark });
    }
    painter.setClipping(false);
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), WindowSketch::borderWidth * 2));
    painter.setBrush(Qt::NoBrush);
    painter.setClipPath(window);
    painter.drawPath(window);
    painter.restore();

    // The selection frame, inside the padded area.
    if (isSelected_) {
        const QRectF frame = QRectF(sketch).adjusted(-padding, -padding, padding, padding)
                                 .adjusted(frameWidth / 2.0, frameWidth / 2.0, -frameWidth / 2.0, -frameWidth / 2.0);
        painter.setPen(QPen(QtTheme::color(ColorToken::accent), frameWidth));
        painter.drawRoundedRect(frame, 10, 10);
    }

    // The title on its capsule.
    const QFontMetrics metrics(font());
    const int captionWidth = metrics.horizontalAdvance(text()) + captionPaddingX * 2;
    const int captionHeight = metrics.height() + captionPaddingY * 2;
    const QRectF caption((width() - captionWidth) / 2.0, sketch.bottom() + 1 + padding + spacing, captionWidth, captionHeight);
    painter.setPen(Qt::NoPen);
    if (isSelected_) {
        painter.setBrush(QtTheme::color(ColorToken::accent));
        painter.drawRoundedRect(caption, captionHeight / 2.0, captionHeight / 2.0);
    }
    painter.setPen(isSelected_ ? QtTheme::color(ColorToken::onAccent) : QtTheme::color(ColorToken::secondaryLabel));
    painter.drawText(caption, Qt::AlignCenter, text());
}

} // namespace quorvel

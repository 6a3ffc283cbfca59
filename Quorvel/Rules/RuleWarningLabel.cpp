#include "Quorvel/Rules/RuleWarningLabel.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

namespace {

constexpr int iconGap = 5;

} // namespace

RuleWarningLabel::RuleWarningLabel(std::string text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QString::fromStdString(text_));
}

void RuleWarningLabel::setText(std::string text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    setAccessibleName(QString::fromStdString(text_));
    updateGeometry();
    update();
}

void RuleWarningLabel::setLineLimit(std::optional<int> lines)
{
    lineLimit_ = lines;
    updateGeometry();
    update();
}

QRect RuleWarningLabel::iconRect() const
{
    const QFontMetrics metrics(font());
    const int side = metrics.ascent();
    return { 0, (metrics.height() - side) / 2, side, side };
}

int RuleWarningLabel::textLeft() const
{
    return iconRect().right() + 1 + iconGap;
}

QSize RuleWarningLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = textLeft() + metrics.horizontalAdvance(QString::fromStdString(text_)) + 1;
    return { width, heightForWidth(width) };
}

QSize RuleWarningLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return { textLeft() + metrics.averageCharWidth() * 4, metrics.height() };
}

int RuleWarningLabel::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    return std::max<int>(1, static_cast<int>(lines(width).size())) * metrics.lineSpacing();
}

QStringList RuleWarningLabel::lines(int width) const
{
    const int textWidth = std::max(1, width - textLeft());
    const QString text = QString::fromStdString(text_);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        if (lineLimit_ && static_cast<int>(result.size()) == *lineLimit_ - 1) {
            // The last line allowed takes the rest of the text, elided.
            const QFontMetrics metrics(font());
            result.push_back(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, textWidth));
            break;
        }
        result.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

void RuleWarningLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect icon = iconRect();
    const qreal ratio = devicePixelRatioF();
    QImage triangle = SymbolIcons::image(
        "exclamationmark.triangle.fill", static_cast<int>(icon.width() * ratio), QtTheme::color(SystemColors::color(SystemColor::red)));
    triangle.setDevicePixelRatio(ratio);
    painter.drawImage(icon.topLeft(), triangle);

    painter.setFont(font());
    painter.setPen(QtTheme::color(ColorToken::redInk));
    const QFontMetrics metrics(font());
    int y = metrics.ascent();
    for (const QString& line : lines(width())) {
        painter.drawText(textLeft(), y, line);
        y += metrics.lineSpacing();
    }
}

void RuleWarningLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace quorvel

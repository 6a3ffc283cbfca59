#include "Quorvel/Timetable/ContextSortPickerButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

// The capsule's tint of the primary colour: at rest, under the pointer, held down.
constexpr double restingFill = 0.06;
constexpr double hoveredFill = 0.1;
constexpr double pressedFill = 0.16;

double textWidth(const std::string& text)
{
    return QFontMetricsF(QtFonts::font(TextStyle::subheadline)).horizontalAdvance(QString::fromStdString(text));
}

void drawSymbol(QPainter& painter, std::string_view name, QPointF topLeft, double side, const QColor& ink)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage image = SymbolIcons::image(name, static_cast<int>(std::lround(side * scale)), ink);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    painter.drawImage(topLeft, image);
}

} // namespace

ContextSortPickerButton::ContextSortPickerButton(
    std::function<void(ContextRowGroup, ContextRowOrder)> choose, QWidget* parent)
    : QAbstractButton(parent)
    , choose_(std::move(choose))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
    setPicker(picker_);
}

void ContextSortPickerButton::setPicker(const Picker& picker)
{
    picker_ = picker;
    const QString title = QString::fromStdString(this->title());
    // The compact form shows no text: the order's title still names it.
    setText(picker_.isCompact ? QString() : title);
    setToolTip(title);
    setAccessibleName(title);
    update();
}

std::string ContextSortPickerButton::title() const
{
    return contextRowOrderTitle(picker_.order, picker_.group, picker_.language);
}

double ContextSortPickerButton::fullWidth(const std::string& title)
{
    return std::ceil(horizontalPadding + textWidth(title) + labelSpacing + chevronSize + horizontalPadding);
}

double ContextSortPickerButton::compactWidth()
{
    return horizontalPadding + compactSymbolSize + horizontalPadding;
}

void ContextSortPickerButton::openMenu()
{
    QMenu menu(this);
    menu.setTitle(QString::fromStdString(localizedString("contextSortPicker", picker_.language)));
    for (const ContextRowOrder order : ContextRowOrder::allCases()) {
        QAction* action
            = menu.addAction(QString::fromStdString(contextRowOrderTitle(order, picker_.group, picker_.language)));
        action->setCheckable(true);
        action->setChecked(order == picker_.order);
        QObject::connect(action, &QAction::triggered, this, [this, order] {
            if (choose_)
                choose_(picker_.group, order);
        });
    }
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void ContextSortPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const double fill = isDown() ? pressedFill : underMouse() ? hoveredFill : restingFill;
    painter.fillPath(capsule, QtTheme::color(ColorToken::label, fill));
    const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
    if (picker_.isCompact) {
        drawSymbol(painter, "arrow.up.arrow.down",
            QPointF((box.width() - compactSymbolSize) / 2, (box.height() - compactSymbolSize) / 2), compactSymbolSize, ink);
        return;
    }
    const QString title = QString::fromStdString(this->title());
    painter.setFont(QtFonts::font(TextStyle::subheadline));
    painter.setPen(ink);
    const double width = textWidth(this->title());
    painter.drawText(QRectF(horizontalPadding, 0, width + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        title);
    drawSymbol(painter, "chevron.up.chevron.down",
        QPointF(horizontalPadding + width + labelSpacing, (box.height() - chevronSize) / 2), chevronSize, ink);
}

} // namespace quorvel

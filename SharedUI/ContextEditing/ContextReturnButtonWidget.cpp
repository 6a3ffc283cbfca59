#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/ContextEditing/ContextReturnButton.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

namespace {

using ChartPainter::qtRect;

QAccessibleInterface* returnButtonInterface(const QString& className, QObject* object)
{
    // The button has no meta-object of its own: it is asked for under its base's name.
    auto* button = dynamic_cast<ContextReturnButtonWidget*>(object);
    return button && className == QLatin1String("QAbstractButton")
        ? new ScrolledOutButtonInterface(button, button->scrolledOut())
        : nullptr;
}

} // namespace

ContextReturnButtonWidget::ContextReturnButtonWidget(std::string bundleID, std::function<void()> action,
    std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QAbstractButton(parent)
    , bundleID_(std::move(bundleID))
    , action_(std::move(action))
    , language_(std::move(language))
{
    const Size size = ContextReturnButton::size();
    setFixedSize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    // After the application's own factories, so that it is asked first.
    static const bool installed = (QAccessible::installFactory(&returnButtonInterface), true);
    static_cast<void>(installed);
    setAttribute(Qt::WA_Hover);
    NonTextControls::mark(*this);
    QtLanguage::follow(*this, [this] { showHelp(); });
    // The mouse runs the action itself (below); only a press of assistive technology clicks.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void ContextReturnButtonWidget::setShortcut(const ShortcutStore* shortcuts, std::optional<ShortcutAction> shortcut)
{
    shortcuts_ = shortcuts;
    shortcut_ = shortcut;
    showHelp();
}

void ContextReturnButtonWidget::showHelp()
{
    const std::string help = ContextReturnButton::help(language_());
    setToolTip(QString::fromStdString(shortcuts_ ? shortcuts_->textWithShortcut(help, shortcut_) : help));
    setAccessibleName(QString::fromStdString(help));
}

QSize ContextReturnButtonWidget::sizeHint() const
{
    return size();
}

void ContextReturnButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const double opacity = ContextReturnButton::backgroundOpacity(hovered_); opacity > 0) {
        QPainterPath background;
        background.addRoundedRect(rect(), ContextReturnButton::cornerRadius, ContextReturnButton::cornerRadius);
        painter.fillPath(background, QtTheme::color(ColorToken::label, opacity));
    }
    const qreal scale = devicePixelRatioF();
    const QImage icon = IconImages::appIcon(bundleID_);
    if (!icon.isNull())
        painter.drawImage(qtRect(ContextReturnButton::iconRect()), icon);
    const Rect arrowRect = ContextReturnButton::arrowRect();
    QImage arrow = SymbolIcons::image(ContextReturnButton::arrowSymbol,
        static_cast<int>(std::lround(arrowRect.width * scale)), QtTheme::color(ColorToken::secondaryLabel));
    if (!arrow.isNull()) {
        arrow.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(arrowRect.x, arrowRect.y), arrow);
    }
}

void ContextReturnButtonWidget::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    update();
}

void ContextReturnButtonWidget::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void ContextReturnButtonWidget::leaveEvent(QEvent*)
{
    setHovered(false);
}

void ContextReturnButtonWidget::mousePressEvent(QMouseEvent* event)
{
    pressCount_ = event->button() == Qt::LeftButton ? 1 : 0;
    event->accept();
}

void ContextReturnButtonWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressCount_ = event->button() == Qt::LeftButton ? 2 : 0;
    event->accept();
}

void ContextReturnButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const int count = pressCount_;
    pressCount_ = 0;
    if (count == 0 || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const CurrentClick click({ CurrentClick::Click::Button::left, CurrentClick::Click::Phase::up, count,
        event->modifiers().testFlag(Qt::ControlModifier) });
    if (action_)
        action_();
}

} // namespace quorvel

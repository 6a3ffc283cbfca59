#include "SharedUI/FlowBarWidget.hpp"

#include <cmath>

#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include "SharedUI/FlowBar.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

namespace {

QRectF qtRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

void drawSlot(QPainter& painter, const FlowBarContent::Slot& slot)
{
    if (!slot.text)
        return; // blank, holding the placeholder's width
    painter.setFont(QtFonts::font(slot.style));
    painter.setPen(QtTheme::color(slot.ink));
    painter.drawText(qtRect(slot.frame), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(*slot.text));
}

} // namespace

FlowBarWidget::FlowBarWidget(FlowBar& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    subscription_ = model_.onChange().add([this] { modelChanged(); });
    minuteTimer_.setSingleShot(true);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] {
        model_.update();
        scheduleMinuteTick();
    });
    modelChanged();
}

FlowBarWidget::~FlowBarWidget()
{
    model_.onChange().remove(subscription_);
}

QSize FlowBarWidget::sizeHint() const
{
    const Size size = model_.layout(QtFonts::measure()).size;
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void FlowBarWidget::modelChanged()
{
    setFixedSize(sizeHint());
    setToolTip(Qt::convertFromPlainText(QString::fromStdString(model_.tooltip())));
    setAccessibleName(QString::fromStdString(model_.content().buttonLabel(model_.language())));
    update();
}

void FlowBarWidget::scheduleMinuteTick()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    minuteTimer_.start(static_cast<int>(60'000 - now % 60'000) + 5);
}

void FlowBarWidget::showEvent(QShowEvent*)
{
    model_.setVisible(true);
    model_.update();
    scheduleMinuteTick();
}

void FlowBarWidget::hideEvent(QHideEvent*)
{
    minuteTimer_.stop();
    model_.setVisible(false);
}

void FlowBarWidget::paintEvent(QPaintEvent*)
{
    const FlowBarContent& content = model_.content();
    const FlowBarContent::Layout layout = model_.layout(QtFonts::measure());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF capsule = QRectF(0, 0, layout.size.width, layout.size.height).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QtTheme::color(ColorToken::glassStroke), 1));
    painter.setBrush(QtTheme::color(ColorToken::glassFill));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    paintPieces(painter, content, layout, content.countBadge(), FlowBarContent::symbolSize, TextStyle::title3Semibold);
}

void FlowBarWidget::paintPieces(QPainter& painter, const FlowBarContent& content, const FlowBarContent::Layout& layout,
    const FlowBarCount& badge, double symbolSize, TextStyle countStyle)
{
    const int symbolSide = static_cast<int>(symbolSize);
    const QImage symbol = SymbolIcons::image(content.symbol(), symbolSide, QtTheme::color(ColorToken::label));
    const QRectF button = qtRect(layout.button);
    painter.drawImage(QPointF(button.center().x() - symbolSide / 2.0, button.center().y() - symbolSide / 2.0), symbol);

    if (layout.count) {
        painter.save();
        painter.setOpacity(badge.opacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(badge.fill()));
        painter.drawRoundedRect(qtRect(*layout.count), badge.cornerRadius(), badge.cornerRadius());
        painter.setPen(QtTheme::color(badge.ink()));
        painter.setFont(QtFonts::font(countStyle));
        painter.drawText(qtRect(*layout.count), Qt::AlignCenter, QString::number(badge.count));
        painter.restore();
    }
    for (const auto* slot : { &layout.productiveTime, &layout.totalTime, &layout.ratio, &layout.status }) {
        if (*slot)
            drawSlot(painter, **slot);
    }
}

void FlowBarWidget::mousePressEvent(QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    const bool control = event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier);
    if (FlowBar::opensMenu(right, control)) {
        runDisplayMenu(this, event->globalPosition().toPoint(), model_.menu(),
            [this](FlowBarDisplay::Item item) { model_.choose(item); });
        return;
    }
    const QPointF position = event->position();
    if (event->button() == Qt::LeftButton && model_.hitsButton({ position.x(), position.y() }, QtFonts::measure()))
        model_.toggle();
}

void FlowBarWidget::runDisplayMenu(QWidget* owner, const QPoint& globalPosition,
    const std::vector<FlowBar::MenuEntry>& entries, const std::function<void(FlowBarDisplay::Item)>& choose)
{
    QMenu menu(owner);
    for (const auto& entry : entries) {
        QAction* action = menu.addAction(QString::fromStdString(entry.title));
        action->setCheckable(true);
        action->setChecked(entry.isChecked);
        action->setEnabled(entry.isEnabled);
        const auto item = entry.item;
        connect(action, &QAction::triggered, owner, [choose, item] { choose(item); });
    }
    menu.exec(globalPosition);
}

} // namespace quorvel

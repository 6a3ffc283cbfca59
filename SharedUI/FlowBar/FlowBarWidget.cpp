#include "SharedUI/FlowBar/FlowBarWidget.hpp"

#include <cmath>

#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

#include "SharedUI/FlowBar/FlowBar.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Menus/KeyboardMenuRequest.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

FlowBarWidget::FlowBarWidget(FlowBar& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , transition_({ FlowBarContent::symbolSize, TextStyle::title3Semibold }, [this] {
        setFixedSize(sizeHint());
        update();
    })
    , switch_(new AccessibleStandIn([this] { model_.toggle(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    subscription_ = model_.onChange().add([this] { modelChanged(); });
    minuteTimer_.setSingleShot(true);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] {
        model_.update();
        scheduleMinuteTick();
    });
    modelChanged();
    QtLanguage::followChanges(*this, [this] { model_.update(); }); // its status, label and tooltip
}

FlowBarWidget::~FlowBarWidget()
{
    model_.onChange().remove(subscription_);
}

QSize FlowBarWidget::sizeHint() const
{
    const Size size = transition_.size();
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void FlowBarWidget::modelChanged()
{
    const FlowBarContent& content = model_.content();
    transition_.show({ content, model_.layout(QtFonts::measure()), content.countBadge() });
    setToolTip(Qt::convertFromPlainText(QString::fromStdString(model_.tooltip())));
    setAccessibleName(QString::fromStdString(content.buttonLabel(model_.language())));
    switch_->setName(content.buttonLabel(model_.language()));
    const Rect button = model_.layout(QtFonts::measure()).button;
    switch_->setGeometry(QRectF(button.x, button.y, button.width, button.height).toAlignedRect());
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
    const Size size = transition_.size();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF capsule = QRectF(0, 0, size.width, size.height).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QtTheme::color(ColorToken::glassStroke), 1));
    painter.setBrush(QtTheme::color(ColorToken::glassFill));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    transition_.paint(painter);
}

bool FlowBarWidget::event(QEvent* event)
{
    if (asksForMenuByKeys(*event)) {
        openMenu(keyboardMenuPosition(*this));
        return true;
    }
    return QWidget::event(event);
}

void FlowBarWidget::openMenu(const QPoint& globalPosition)
{
    runDisplayMenu(this, globalPosition, model_.menu(), [this](FlowBarDisplay::Item item) { model_.choose(item); });
}

void FlowBarWidget::mousePressEvent(QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    const bool control = event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier);
    if (FlowBar::opensMenu(right, control)) {
        openMenu(event->globalPosition().toPoint());
        return;
    }
    const QPointF position = event->position();
    if (event->button() == Qt::LeftButton && model_.hitsButton({ position.x(), position.y() }, QtFonts::measure()))
        model_.toggle();
}

QPoint FlowBarWidget::keyboardMenuPosition(const QWidget& bar)
{
    return bar.mapToGlobal(QPoint(0, bar.height()));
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

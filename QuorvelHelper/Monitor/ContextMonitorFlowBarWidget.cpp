#include "QuorvelHelper/Monitor/ContextMonitorFlowBarWidget.hpp"

#include <cmath>

#include <QDateTime>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/AppLanguageObservation.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorFlowBarLayout.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowBarWidget.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Menus/KeyboardMenuRequest.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

ContextMonitorFlowBarWidget::ContextMonitorFlowBarWidget(Sources sources, QWidget* parent)
    : QWidget(parent)
    , sources_(std::move(sources))
    , transition_({ ContextMonitorFlowBarLayout::symbolSize, TextStyle::bodySemibold }, [this] {
        updateGeometry();
        update();
    })
    , switch_(new AccessibleStandIn([this] { sources_.flow->toggle(); }, this))
{
    flowCallback_ = sources_.flow->onChange().add([this] { rebuild(); });
    if (sources_.totals)
        totalsCallback_ = sources_.totals->onChange().add([this] { rebuild(); });
    if (sources_.display)
        displayCallback_ = sources_.display->onChange().add([this] { rebuild(); });
    watcherCallback_ = sources_.watcher->onChange().add([this] { rebuild(); });
    minute_.setSingleShot(true);
    connect(&minute_, &QTimer::timeout, this, [this] { rebuild(); });
    QtLanguage::follow(*this, [this] { rebuild(); });
}

ContextMonitorFlowBarWidget::~ContextMonitorFlowBarWidget()
{
    sources_.flow->onChange().remove(flowCallback_);
    if (sources_.totals)
        sources_.totals->onChange().remove(totalsCallback_);
    if (sources_.display)
        sources_.display->onChange().remove(displayCallback_);
    sources_.watcher->onChange().remove(watcherCallback_);
}

void ContextMonitorFlowBarWidget::rebuild()
{
    const auto language = sources_.language();
    const FlowState& flow = sources_.flow->flow();
    content_ = { .isOn = flow.isOn(),
        .statusTitle = flow.statusText(sources_.now(), sources_.calendar(), language, regionalLocaleIdentifier(language)),
        .count = sources_.watcher->productivityCounts().productive,
        .budget = ContextSettings::productiveBudget(*sources_.standard),
        .totals = sources_.totals ? sources_.totals->totals() : std::nullopt,
        .display = sources_.display ? sources_.display->values() : FlowBarDisplayValues {} };
    switch_->setName(content_.buttonLabel(language));
    transition_.show({ content_, layout(), ContextMonitorFlowBarLayout::countBadge(content_) });
    placeSwitch();
    // The status line names times of day: read it again when the next minute starts.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    minute_.start(static_cast<int>(60'000 - now % 60'000) + 5);
}

FlowBarContent::Layout ContextMonitorFlowBarWidget::layout() const
{
    return ContextMonitorFlowBarLayout::layout(content_, QtFonts::measure(), sources_.language());
}

const QWidget& ContextMonitorFlowBarWidget::switchButton() const
{
    return *switch_;
}

QRect ContextMonitorFlowBarWidget::switchArea() const
{
    const Rect button = layout().button;
    return QRect(QPoint(static_cast<int>(std::lround(button.minX())), static_cast<int>(std::lround(button.minY()))),
        QPoint(static_cast<int>(std::lround(button.maxX())) - 1, static_cast<int>(std::lround(button.maxY())) - 1));
}

void ContextMonitorFlowBarWidget::placeSwitch()
{
    switch_->setGeometry(switchArea());
}

bool ContextMonitorFlowBarWidget::event(QEvent* event)
{
    if (asksForMenuByKeys(*event)) {
        openMenu(FlowBarWidget::keyboardMenuPosition(*this));
        return true;
    }
    // The switch's help shows over the switch only.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRect area = switchArea();
        if (area.contains(help->pos()))
            QToolTip::showText(help->globalPos(), switch_->accessibleName(), this, area);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ContextMonitorFlowBarWidget::openMenu(const QPoint& globalPosition)
{
    if (!sources_.display)
        return;
    FlowBarWidget::runDisplayMenu(this, globalPosition, FlowBar::menu(content_.display, sources_.language()),
        [this](FlowBarDisplay::Item item) { FlowBar::choose(*sources_.display, item, content_.display); });
}

QSize ContextMonitorFlowBarWidget::sizeHint() const
{
    const Size size = transition_.size();
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void ContextMonitorFlowBarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    transition_.paint(painter);
}

void ContextMonitorFlowBarWidget::mousePressEvent(QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    const bool control = event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier);
    if (FlowBar::opensMenu(right, control)) {
        openMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const Rect button = layout().button;
    const QPointF at = event->position();
    if (at.x() >= button.minX() && at.x() < button.maxX() && at.y() >= button.minY() && at.y() < button.maxY())
        sources_.flow->toggle();
}

} // namespace quorvel

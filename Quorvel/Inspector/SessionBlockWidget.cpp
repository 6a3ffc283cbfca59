#include "Quorvel/Inspector/SessionBlockWidget.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextFlagLineWidget.hpp"
#include "Quorvel/Inspector/InspectorDisclosure.hpp"
#include "Quorvel/Inspector/InspectorLabels.hpp"
#include "Quorvel/Inspector/UsageListWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

SessionBlockWidget::SessionBlockWidget(ContextDetailView::SessionRow row, std::shared_ptr<ContextDetailView> view,
    BlocklistModel* blocklist, const ShortcutStore* shortcuts, QWidget* parent)
    : QWidget(parent)
    , row_(std::move(row))
    , view_(std::move(view))
{
    const auto language = view_->language();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    rowArea_ = new QWidget(this);
    rowArea_->setAttribute(Qt::WA_Hover);
    rowArea_->installEventFilter(this);
    rowArea_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(rowArea_, &QWidget::customContextMenuRequested, rowArea_, [this, language](const QPoint& point) {
        auto* menu = new QMenu(rowArea_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QString::fromStdString(localizedString("sessionSplitMenu", language)), rowArea_,
            [weak = std::weak_ptr(view_), session = row_.session] {
                if (const auto view = weak.lock())
                    view->splitSession(session);
            });
        menu->popup(rowArea_->mapToGlobal(point));
    });
    auto* line = new QHBoxLayout(rowArea_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const std::weak_ptr<ContextDetailView> weak = view_;
    toggle_ = new InspectorDisclosure(row_.isExpanded, [weak, id = row_.session.id] {
        if (const auto view = weak.lock())
            view->pressSessionToggle(id);
    }, rowArea_);
    toggle_->addContent(inspectorLabel(row_.timeSpan, TextStyle::body, ColorToken::inspectorInk, false, toggle_), 0, Qt::AlignTop);
    toggle_->addContent(inspectorLabel(row_.session.name, TextStyle::body, ColorToken::label, true, toggle_), 1, Qt::AlignTop);
    line->addWidget(toggle_, 1, Qt::AlignTop);
    flagButton_ = new SessionFlagButton(row_.flagSymbol, row_.flagReason.has_value(), [weak, session = row_.session] {
        if (const auto view = weak.lock())
            view->pressSessionFlag(session);
    }, rowArea_);
    flagButton_->setToolTip(QString::fromStdString(row_.flagHelp));
    flagButton_->setAccessibleName(QString::fromStdString(row_.flagHelp));
    line->addWidget(flagButton_, 0, Qt::AlignTop);
    column->addWidget(rowArea_);
    refreshFlagButton();
    if (row_.isExpanded)
        buildExpandedPart(blocklist, shortcuts);
}

void SessionBlockWidget::buildExpandedPart(BlocklistModel* blocklist, const ShortcutStore* shortcuts)
{
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(16, 0, 0, 0);
    column->setSpacing(12);
    const std::weak_ptr<ContextDetailView> weak = view_;
    if (row_.flagReason) {
        ContextFlagLine line { *row_.flagReason, std::nullopt,
            [weak, session = row_.session] {
                if (const auto view = weak.lock())
                    view->editSessionFlag(session);
            },
            [weak, id = row_.session.id] {
                if (const auto view = weak.lock())
                    view->removeSessionFlag(id);
            } };
        flagLine_ = new ContextFlagLineWidget(std::move(line), view_->language(), shortcuts, part);
        column->addWidget(flagLine_);
    }
    column->addWidget(inspectorLabel(row_.recordedTime, TextStyle::subheadline, ColorToken::inspectorInk, false, part));
    auto* activities = new QVBoxLayout;
    activities->setSpacing(8);
    for (const auto& activity : row_.activities) {
        auto* activityLine = new QHBoxLayout;
        activityLine->setSpacing(8);
        activityLine->addWidget(inspectorLabel(activity.time, TextStyle::body, ColorToken::inspectorInk, false, part), 0, Qt::AlignTop);
        activityLine->addWidget(inspectorLabel(activity.text, TextStyle::body, ColorToken::label, true, part), 1, Qt::AlignTop);
        activities->addLayout(activityLine);
    }
    column->addLayout(activities);
    if (!row_.usage.empty()) {
        const auto id = ContextDetailView::UsageListID::session(row_.session.id);
        column->addWidget(new UsageListWidget(view_->usageList(id, row_.usage), view_, blocklist, part));
    }
    layout()->addWidget(part);
}

void SessionBlockWidget::refreshFlagButton()
{
    flagButton_->setShown(view_->sessionRow(row_.session).isFlagButtonVisible);
}

bool SessionBlockWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rowArea_) {
        if (event->type() == QEvent::HoverEnter)
            view_->sessionEntered(row_.session.id);
        else if (event->type() == QEvent::HoverLeave)
            view_->sessionLeft(row_.session.id);
    }
    return QWidget::eventFilter(watched, event);
}

SessionFlagButton::SessionFlagButton(std::string symbol, bool isFlagged, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , symbol_(std::move(symbol))
    , isFlagged_(isFlagged)
    , action_(std::move(action))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    NonTextControls::mark(*this);
}

void SessionFlagButton::setShown(bool shown)
{
    if (shown == isShown_)
        return;
    isShown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
}

void SessionFlagButton::paintEvent(QPaintEvent*)
{
    if (!isShown_)
        return;
    QPainter painter(this);
    const QColor ink = QtTheme::color(isFlagged_ ? ColorToken::overBudget : ColorToken::inspectorInk);
    const double ratio = devicePixelRatioF();
    const QImage image = SymbolIcons::image(symbol_, static_cast<int>(symbolSize * ratio), ink);
    const double offset = (side - symbolSize) / 2.0;
    painter.drawImage(QRectF(offset, offset, symbolSize, symbolSize), image);
}

void SessionFlagButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (isShown_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
        action_();
}

} // namespace quorvel

#include "Quorvel/Inspector/UsageListWidget.hpp"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Inspector/InspectorDisclosure.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Inspector/InspectorLabels.hpp"
#include "SharedUI/Icons/AppSiteIconWidget.hpp"
#include "SharedUI/Menus/BlocklistMenuPopup.hpp"
#include "SharedUI/Icons/IconPicture.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"

namespace quorvel {

namespace {

constexpr int iconSide = 16;
constexpr int minimumGap = 8;

} // namespace

UsageRowWidget::UsageRowWidget(ContextDetailView::UsageRow row, std::shared_ptr<ContextDetailView> view,
    BlocklistModel* blocklist, QWidget* parent, TextStyle nameStyle)
    : QWidget(parent)
    , row_(std::move(row))
    , view_(std::move(view))
    , blocklist_(blocklist)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new AppSiteIconWidget(IconPicture::of(row_.item, view_->snapshot()), iconSide, this), 0, Qt::AlignVCenter);
    name_ = new OneLineLabel(row_.name, nameStyle, ColorToken::label, this);
    name_->setElideMode(Qt::ElideMiddle);
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(name_, 0, Qt::AlignVCenter);
    if (row_.siteAddress) {
        openSite_ = new InspectorIconButton("arrow.up.right.square",
            localizedString("contextDetailOpenInNewWindow", view_->language()),
            [weak = std::weak_ptr(view_), address = *row_.siteAddress] {
                if (const auto view = weak.lock())
                    view->openSite(address);
            },
            this);
        layout->addWidget(openSite_, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    if (!row_.duration)
        return;
    layout->addSpacing(minimumGap);
    duration_ = inspectorLabel(*row_.duration, TextStyle::body, ColorToken::inspectorInk, false, this);
    duration_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(duration_, 0, Qt::AlignVCenter);
}

void UsageRowWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (blocklist_
        && popUpBlocklistMenu(*this, event->globalPos(), row_.item, view_->snapshot(), *blocklist_, view_->language()))
        event->accept();
    else
        event->ignore();
}

UsageListWidget::UsageListWidget(
    ContextDetailView::UsageList list, std::shared_ptr<ContextDetailView> view, BlocklistModel* blocklist, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(inspectorLabel(list.heading, TextStyle::subheadline, ColorToken::inspectorInk, false, this));
    if (list.rows.empty())
        return;
    rows_.push_back(new UsageRowWidget(list.rows.front(), view, blocklist, this));
    column->addWidget(rows_.front());
    if (!list.toggleText)
        return;
    toggle_ = new InspectorDisclosure(list.isExpanded, [weak = std::weak_ptr(view), id = list.id] {
        if (const auto view = weak.lock())
            view->pressUsageToggle(id);
    }, this);
    toggle_->content().addWidget(inspectorLabel(*list.toggleText, TextStyle::body, ColorToken::inspectorInk, false, toggle_));
    toggle_->content().addStretch(1);
    column->addWidget(toggle_);
    if (list.rows.size() < 2)
        return;
    auto* more = new QWidget(this);
    auto* moreColumn = new QVBoxLayout(more);
    moreColumn->setContentsMargins(static_cast<int>(ContextDetailView::UsageList::moreIndent), 0, 0, 0);
    moreColumn->setSpacing(4);
    for (auto row = list.rows.begin() + 1; row != list.rows.end(); ++row) {
        rows_.push_back(new UsageRowWidget(*row, view, blocklist, more));
        moreColumn->addWidget(rows_.back());
    }
    column->addWidget(more);
}

} // namespace quorvel

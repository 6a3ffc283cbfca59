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
constexpr int iconGap = 6; // between the icon and the name
constexpr int buttonGap = 4; // between the name and the open-site button
constexpr int minimumGap = 8; // before the time
constexpr QSize openSiteSize(14, 16);

} // namespace

UsageRowWidget::UsageRowWidget(ContextDetailView::UsageRow row, std::shared_ptr<ContextDetailView> view,
    BlocklistModel* blocklist, QWidget* parent, TextStyle nameStyle)
    : QWidget(parent)
    , row_(std::move(row))
    , view_(std::move(view))
    , blocklist_(blocklist)
{
    // Each gap exactly as wide as it is meant to be: the name is cut only where the row has no
    // room for it beside the icon, its button, the gap before the time and the time.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppSiteIconWidget(IconPicture::of(row_.item, view_->snapshot()), iconSide, this), 0, Qt::AlignVCenter);
    layout->addSpacing(iconGap);
    name_ = new OneLineLabel(row_.name, nameStyle, ColorToken::label, this);
    name_->setElideMode(Qt::ElideMiddle);
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(name_, 0, Qt::AlignVCenter);
    if (row_.siteAddress) {
        layout->addSpacing(buttonGap);
        openSite_ = new InspectorIconButton("arrow.up.right.square",
            localizedString("contextDetailOpenInNewWindow", view_->language()),
            [weak = std::weak_ptr(view_), address = *row_.siteAddress] {
                if (const auto view = weak.lock())
                    view->openSite(address);
            },
            this);
        openSite_->setFixedSize(openSiteSize);
        layout->addWidget(openSite_, 0, Qt::AlignVCenter);
    }
    if (!row_.duration) {
        layout->addStretch(1);
        return;
    }
    layout->addItem(new QSpacerItem(minimumGap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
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
    toggle_->addContent(inspectorLabel(*list.toggleText, TextStyle::body, ColorToken::inspectorInk, false, toggle_), 1);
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

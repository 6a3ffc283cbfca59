#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

class QLabel;

namespace quorvel {

class BlocklistModel;
class OneLineLabel;
class InspectorDisclosure;
class InspectorIconButton;

// One app or site of a usage list: its icon, its name on one line cut in the middle, the
// open-site button of a site with a plain host name, and the time spent, which is never cut (an
// activity's rows show no time). A right click opens the blocklist menu of its item.
class UsageRowWidget : public QWidget {
public:
    UsageRowWidget(ContextDetailView::UsageRow row, std::shared_ptr<ContextDetailView> view, BlocklistModel* blocklist,
        QWidget* parent = nullptr, TextStyle nameStyle = TextStyle::body);

    const ContextDetailView::UsageRow& row() const { return row_; }
    OneLineLabel& name() const { return *name_; }
    // None on a row without a time.
    QLabel* duration() const { return duration_; }
    // None for an app or a site without an address.
    InspectorIconButton* openSiteButton() const { return openSite_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ContextDetailView::UsageRow row_;
    std::shared_ptr<ContextDetailView> view_;
    BlocklistModel* blocklist_;
    OneLineLabel* name_;
    QLabel* duration_ = nullptr;
    InspectorIconButton* openSite_ = nullptr;
};

// An apps-and-sites list: its heading, the top entry, the toggle naming how many more there are
// and, while expanded, the others 16 points further in.
class UsageListWidget : public QWidget {
public:
    UsageListWidget(ContextDetailView::UsageList list, std::shared_ptr<ContextDetailView> view, BlocklistModel* blocklist,
        QWidget* parent = nullptr);

    const std::vector<UsageRowWidget*>& rows() const { return rows_; }
    // None with a single entry.
    InspectorDisclosure* toggle() const { return toggle_; }

private:
    std::vector<UsageRowWidget*> rows_;
    InspectorDisclosure* toggle_ = nullptr;
};

} // namespace quorvel

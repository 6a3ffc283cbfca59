#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Quorvel/Inspector/ContextDetailView.hpp"

class QLabel;

namespace quorvel {

class BlocklistModel;
class UsageRowWidget;

// What the inspector shows for a selected activity: its time span, then each of its apps and
// sites on a line of its own (icon, name, the open-site button of a site; a right click blocks
// it) or, without any, the app it names, and then its text, wrapping.
class ActivityDetailWidget : public QWidget {
public:
    ActivityDetailWidget(ContextDetailView::ActivityDetail detail, std::shared_ptr<ContextDetailView> view,
        BlocklistModel* blocklist, QWidget* parent = nullptr);

    const std::vector<UsageRowWidget*>& rows() const { return rows_; }
    // The app's name, when there are no rows.
    QLabel* app() const { return app_; }
    QLabel& text() const { return *text_; }

private:
    std::vector<UsageRowWidget*> rows_;
    QLabel* app_ = nullptr;
    QLabel* text_ = nullptr;
};

} // namespace quorvel

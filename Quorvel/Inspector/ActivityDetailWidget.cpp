#include "Quorvel/Inspector/ActivityDetailWidget.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "Quorvel/Inspector/InspectorLabels.hpp"
#include "Quorvel/Inspector/UsageListWidget.hpp"

namespace quorvel {

ActivityDetailWidget::ActivityDetailWidget(ContextDetailView::ActivityDetail detail,
    std::shared_ptr<ContextDetailView> view, BlocklistModel* blocklist, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(ContextDetailView::activitySpacing));
    column->addWidget(inspectorLabel(detail.timeSpan, TextStyle::subheadline, ColorToken::inspectorInk, false, this));
    if (detail.rows.empty()) {
        app_ = inspectorLabel(detail.app, TextStyle::headlineSemibold, ColorToken::label, true, this);
        column->addWidget(app_);
    } else {
        auto* usage = new QVBoxLayout;
        usage->setSpacing(4);
        for (auto& row : detail.rows) {
            rows_.push_back(new UsageRowWidget(std::move(row), view, blocklist, this, TextStyle::headlineSemibold));
            usage->addWidget(rows_.back());
        }
        column->addLayout(usage);
    }
    text_ = inspectorLabel(detail.text, TextStyle::body, ColorToken::label, true, this);
    column->addWidget(text_);
}

} // namespace quorvel

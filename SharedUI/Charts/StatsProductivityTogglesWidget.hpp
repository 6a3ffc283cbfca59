#pragma once

#include <functional>

#include <QWidget>

#include "SharedUI/Charts/StatsProductivityChoice.hpp"
#include "SharedUI/Charts/StatsProductivityToggles.hpp"

namespace quorvel {

// The productivity toggles of a statistics card over its stored choice: a click writes the new
// choice at once and reports it.
class StatsProductivityTogglesWidget : public QWidget {
public:
    StatsProductivityTogglesWidget(StatsProductivityChoice choice, AppLanguage::Resolved language, QWidget* parent = nullptr);

    const StatsProductivityToggles& toggles() const { return toggles_; }
    void onChange(std::function<void(OpenCloseCounts::Selection)> changed) { changed_ = std::move(changed); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StatsProductivityChoice choice_;
    StatsProductivityToggles toggles_;
    std::function<void(OpenCloseCounts::Selection)> changed_;
};

} // namespace quorvel

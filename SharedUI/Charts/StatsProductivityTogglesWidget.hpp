#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "SharedUI/Charts/StatsProductivityChoice.hpp"
#include "SharedUI/Charts/StatsProductivityToggles.hpp"

namespace quorvel {

class StatsProductivityToggleButton;

// The productivity toggles of a statistics card over its stored choice, one button per
// productivity in the model's order: a click writes the new choice at once and reports it.
class StatsProductivityTogglesWidget : public QWidget {
public:
    StatsProductivityTogglesWidget(StatsProductivityChoice choice, AppLanguage::Resolved language, QWidget* parent = nullptr);

    const StatsProductivityToggles& toggles() const { return toggles_; }
    void onChange(std::function<void(OpenCloseCounts::Selection)> changed) { changed_ = std::move(changed); }
    // Shows a choice made elsewhere, without writing or reporting it.
    void setSelection(OpenCloseCounts::Selection selection);
    // The toggles' titles in another language.
    void setLanguage(AppLanguage::Resolved language);
    // The productivity's toggle button.
    StatsProductivityToggleButton* button(ContextProductivity productivity) const;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void tapped(ContextProductivity productivity);
    // Hands each button its toggle as the model lays it out now.
    void layOut();

    StatsProductivityChoice choice_;
    StatsProductivityToggles toggles_;
    std::array<StatsProductivityToggleButton*, 2> buttons_ {}; // children, in the model's order
    std::function<void(OpenCloseCounts::Selection)> changed_;
};

} // namespace quorvel

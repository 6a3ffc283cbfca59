#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The two-segment control that sets a context's productivity: one segment per productivity,
// all as wide as the widest title plus 24 points. A clicked segment shows at once and keeps
// showing while the store's change is on its way; when the shown value has not followed the
// click a second later, the control returns to the shown value. The owner hands in the value to
// show on every update. Confined to the main executor.
class ProductivityPicker : public std::enable_shared_from_this<ProductivityPicker> {
public:
    static constexpr double segmentPadding = 24; // points beyond the widest title
    static constexpr double restoreSeconds = 1;

    struct Environment {
        Executor executor; // the main executor
        std::shared_ptr<Clock> clock; // the restore waits on boot time
        // The width of a title in points, in the control's font.
        std::function<double(const std::string&)> titleWidth;
    };

    static std::shared_ptr<ProductivityPicker> make(Environment environment);
    ProductivityPicker(const ProductivityPicker&) = delete;
    ProductivityPicker& operator=(const ProductivityPicker&) = delete;

    // The latest choice handler wins.
    void setOnSelect(std::function<void(ContextProductivity)> onSelect) { onSelect_ = std::move(onSelect); }
    // The value to show and the language of the titles. Titles are measured only when they change;
    // a value equal to the one last shown leaves a clicked segment alone.
    void update(ContextProductivity selection, AppLanguage::Resolved language);

    const std::vector<std::string>& titles() const { return titles_; }
    // The control's accessible name.
    const std::string& accessibleName() const { return accessibleName_; }
    double segmentWidth() const { return segmentWidth_; }
    double width() const { return segmentWidth_ * static_cast<double>(titles_.size()); }
    // The segment the control shows as selected; none before the first update.
    std::optional<int> selectedSegment() const { return selected_; }
    // The segment under x (points from the leading edge); none outside.
    std::optional<int> segmentAt(double x) const;

    // A click on a segment: it shows at once and the choice goes to the owner. Outside the
    // segments nothing happens.
    void click(int segment);

    ChangeCallbacks& listeners() { return listeners_; }

private:
    explicit ProductivityPicker(Environment environment);
    void restore(ContextProductivity clicked);
    void select(std::optional<int> segment);

    Environment environment_;
    std::function<void(ContextProductivity)> onSelect_;
    std::vector<std::string> titles_;
    std::string accessibleName_;
    double segmentWidth_ = 0;
    std::optional<ContextProductivity> shown_; // the value last handed in
    std::optional<int> selected_;
    std::vector<BootTimer> restores_; // ended with the picker
    ChangeCallbacks listeners_;
};

} // namespace quorvel

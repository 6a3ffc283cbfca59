#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "Quorvel/MainWindow/MainSection.hpp"

namespace quorvel {

// One stack of the sidebar's rows: the section switcher below the month calendar, or the two
// fixed rows at the sidebar's bottom (an available update, and the settings). Each row shows a
// symbol, its title and an optional trailing text; it is tinted while selected, or more lightly
// while the pointer is over it. A click records its usage control, then runs the row's action.
// Points, origin at the stack's top left.
class SidebarRows {
public:
    static constexpr double rowHeight = 30;
    static constexpr double spacing = 2; // between rows
    static constexpr double stackPadding = 8; // left and right of the stack
    static constexpr double rowPadding = 8; // left and right inside a row
    static constexpr double symbolWidth = 18;
    static constexpr double symbolSize = 13;
    static constexpr double gap = 8; // between a row's parts
    static constexpr double cornerRadius = 8;

    struct Row {
        std::string title; // localized
        std::string symbol;
        bool isSelected = false;
        std::optional<std::string> trailing;
        UsageEvent::Control control;
        std::function<void()> action;
    };

    // Behind a row: nothing, the light hover tint (the label colour at 0.05) or the selection tint
    // (0.1), which wins over the hover.
    enum class Fill { none, hovered, selected };

    // One row per section, the selected one marked; choosing one calls `select`, also for the
    // section already selected.
    static SidebarRows sections(MainSection selected, AppLanguage::Resolved language,
        std::function<void(UsageEvent::Control)> track, std::function<void(MainSection)> select);
    // The update row with the version at its right end (only when one is given), then the
    // settings row; neither is ever selected.
    static SidebarRows footer(const std::optional<std::string>& updateVersion, AppLanguage::Resolved language,
        std::function<void(UsageEvent::Control)> track, std::function<void()> checkForUpdates,
        std::function<void()> showSettings);

    const std::vector<Row>& rows() const { return rows_; }
    double height() const;
    // The row's rectangle in a stack `width` points wide.
    Rect rowFrame(std::size_t index, double width) const;
    // The row under a point: the whole rectangle counts.
    std::optional<std::size_t> rowAt(Point point, double width) const;
    Fill fill(std::size_t index) const;

    std::optional<std::size_t> hovered() const { return hovered_; }
    // The pointer moved to `point`, or left the stack (none). Whether the hover changed.
    bool hover(std::optional<Point> point, double width);
    // A click at `point`: presses the row there. Whether a row was hit.
    bool click(Point point, double width);
    // Records the row's usage control and runs its action, as a click on it does.
    void press(std::size_t index);

private:
    SidebarRows(std::vector<Row> rows, std::function<void(UsageEvent::Control)> track)
        : rows_(std::move(rows))
        , track_(std::move(track))
    {
    }

    std::vector<Row> rows_;
    std::function<void(UsageEvent::Control)> track_;
    std::optional<std::size_t> hovered_;
};

} // namespace quorvel

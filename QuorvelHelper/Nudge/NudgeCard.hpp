#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/PinAction.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Geometry.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowModel.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The nudge card as it is drawn: its texts, its rows and where everything goes, computed from
// the NudgeWindowModel for one minute's "now". Coordinates are the card's own points, origin at
// the top left. NudgeCardWidget paints it and forwards the user's input to the intents below.
class NudgeCard {
public:
    using ContextID = std::int64_t;

    static constexpr double width = 344; // while the card sizes itself
    static constexpr double padding = 8;
    static constexpr double spacing = 6;
    static constexpr double cornerRadius = 24;
    static constexpr double headerHeight = 32;
    static constexpr double headerButtonSide = 26;
    static constexpr double rowHeight = 66;
    static constexpr double rowSpacing = 2;
    static constexpr double rowCornerRadius = 16;
    static constexpr double rowLeadingPadding = 10;
    static constexpr double scrollerWidth = 12; // the overlay scroll bar the rows keep clear of
    static constexpr int scrollingRowCount = 7; // the self-sizing list scrolls from this many on
    static constexpr double scrollHeight = 406; // six rows and their gaps
    static constexpr double sectionHeight = 78;
    static constexpr double sectionInset = 8;
    static constexpr double sectionControlHeight = 28;
    static constexpr double sectionInfoHeight = 22;
    static constexpr double sectionSpacing = 8;
    // The detected and pinned marks beside a name, in the rows and in the section.
    static constexpr ContextNameLine::Style markStyle { .markSize = 11, .flagSize = 11, .spacing = 4 };
    static constexpr const char* closeSymbol = "checkmark";

    enum class ListMode { plain, scrolling, filling };

    struct Row {
        ContextID id = 0;
        std::string name;
        std::optional<std::string> subtitle; // "→ " and the latest step, or the about text
        std::string time;
        bool showsDetectedMark = false;
        bool showsPinnedMark = false;
        bool isSelected = false;
        bool isHovered = false;
        // The app to return to; none shows a hidden placeholder of the button's width.
        std::optional<std::string> returnBundleID;
        Rect frame; // in the rows' own coordinates (the list's top is 0)
        // The background: the token and its opacity; opacity 0 draws nothing.
        ColorToken fill = ColorToken::label;
        double fillOpacity = 0;
    };

    // The unproductive current context's section at the bottom.
    struct Section {
        ContextID id = 0;
        std::string name;
        bool showsDetectedMark = false;
        std::string badge; // the productivity's title
        std::string markProductiveTitle;
        std::string snoozeTitle;
        std::string snoozeLabel; // the picker's label, for accessibility
        std::vector<std::pair<int, std::string>> snoozeOptions; // minutes and their text
        int snoozeSelection = 10;
    };

    struct Header {
        std::string title;
        std::string count;
        std::optional<std::string> overBudget; // the pill's text, only over budget
        bool buttonsEnabled = false;
        std::string closeTitle;
        PinAction pinAction = PinAction::unavailable;
        std::string pinSymbol; // "pin" or "pin.slash"
        std::string pinTitle;
        std::string pinHelp;
    };

    struct Inputs {
        Date now; // the minute's time
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
        std::int64_t storedSnoozeMinutes = 10; // "contextNudgeWindowSnoozeMinutes"
        // Whether an app is installed for a bundle identifier.
        std::function<bool(const std::string& bundleID)> appExists;
        // The card's size while it fills the panel; ignored while it sizes itself.
        std::optional<Size> offered;
        // Widths of the section's button titles; 7 points a character without one.
        TextMeasure measure;
    };

    NudgeCard(const NudgeWindowModel& model, const Inputs& inputs);

    const Header& header() const { return header_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<Section>& section() const { return section_; }
    // What an assistive technology reads of the drawn card besides its title: the over-budget
    // pill, then each row's name and time, then the unproductive section's name and badge, one a line.
    std::string accessibleDescription() const;
    ListMode listMode() const { return listMode_; }

    // The card's size: its own while it sizes itself, the offered one while it fills the panel.
    Size size() const { return size_; }
    Rect headerFrame() const;
    Rect closeButtonFrame() const;
    Rect pinButtonFrame() const;
    // The rows' visible area on the card; the rows scroll inside it in the scrolling modes.
    Rect listFrame() const { return listFrame_; }
    // The rows' full height.
    double rowsHeight() const;
    Rect sectionFrame() const;
    // The section's controls: the mark-productive button, the snooze picker and the snooze
    // button, in one row under the current context's name; null without a section.
    enum class SectionControl { markProductive, snoozePicker, snooze };
    Rect sectionControlFrame(SectionControl control) const;
    // The row of the current context's icon, mark, name and badge.
    Rect sectionInfoFrame() const;

    // What a click on a row does, decided from the click being handled.
    enum class RowClick { showDetail, toggle, selectOnly };
    static RowClick rowClick(const std::optional<CurrentClick::Click>& click);
    // The row clicked by the click being handled: shows the detail, toggles the row in the
    // selection or selects only it. Nothing while the card is closing.
    static void clickRow(NudgeWindowModel& model, ContextID id, const std::function<void(ContextID)>& showDetail);

    // The stored snooze length when it is one of the choices, else 10.
    static int snoozeSelection(std::int64_t stored);

private:
    Header header_;
    std::vector<Row> rows_;
    std::optional<Section> section_;
    ListMode listMode_ = ListMode::plain;
    Size size_;
    Rect listFrame_;
    double markProductiveWidth_ = 0;
    double snoozePickerWidth_ = 0;
    double snoozeWidth_ = 0;
};

} // namespace quorvel

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Sheets/DialogButton.hpp"
#include "SharedUI/Sheets/DialogButtonLayout.hpp"

namespace quorvel {

// The frame of every modal sheet with a title and action buttons: a bold title, an optional
// message, the caller's content, and a row of buttons, in one of three fixed widths. The sheet
// holds no state; it lays itself out from measured heights and runs the pressed button's action.
// Callers list the cancel button first and the confirming one last.
class DialogSheet {
public:
    enum class Width { dialog, form, wide };
    static double points(Width width); // 260, 320, 420
    // The case of exactly 260, 320 or 420 points.
    static std::optional<Width> width(double points);

    enum class Key { returnKey, escape };

    // Spacing, in points.
    static constexpr double topPadding = 20;
    static constexpr double bottomPadding = 16;
    static constexpr double textSidePadding = 20;
    static constexpr double buttonSidePadding = 16;
    static constexpr double titleToMessage = 10;
    static constexpr double headerToContent = 16;
    static constexpr double textToButtons = 16;
    static constexpr double buttonSpacing = 8;

    DialogSheet(std::string title, std::optional<std::string> message, Width width, std::vector<DialogButton> buttons);

    const std::string& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    Width width() const { return width_; }
    const std::vector<DialogButton>& buttons() const { return buttons_; }

    // The width the title, message and content wrap in, and the width of the button row.
    double textWidth() const { return points(width_) - 2 * textSidePadding; }
    double buttonRowWidth() const { return points(width_) - 2 * buttonSidePadding; }

    struct Measures {
        double titleHeight = 0;
        double messageHeight = 0; // ignored without a message
        double contentHeight = 0;
        std::vector<Size> buttonIdealSizes; // one per button
    };
    struct Layout {
        Size size;
        Rect title;
        std::optional<Rect> message;
        Rect content;
        Rect buttonRow;
        std::vector<Rect> buttons;
    };
    // Where everything goes for the heights the widget measured at textWidth().
    Layout layout(const Measures& measures) const;

    // Runs the button's action unless it is disabled; false when nothing ran.
    bool press(std::size_t index) const;
    // Return presses the enabled primary button, Escape the cancel button.
    bool handle(Key key) const;

private:
    std::string title_;
    std::optional<std::string> message_;
    Width width_;
    std::vector<DialogButton> buttons_;
};

} // namespace quorvel

#include "SharedUI/Sheets/DialogSheet.hpp"

namespace quorvel {

double DialogSheet::points(Width width)
{
    switch (width) {
    case Width::dialog:
        return 260;
    case Width::form:
        return 320;
    case Width::wide:
        return 420;
    }
    return 320;
}

std::optional<DialogSheet::Width> DialogSheet::width(double points)
{
    for (Width width : { Width::dialog, Width::form, Width::wide }) {
        if (DialogSheet::points(width) == points)
            return width;
    }
    return std::nullopt;
}

DialogSheet::DialogSheet(std::string title, std::optional<std::string> message, Width width, std::vector<DialogButton> buttons)
    : title_(std::move(title))
    , message_(std::move(message))
    , width_(width)
    , buttons_(std::move(buttons))
{
}

DialogSheet::Layout DialogSheet::layout(const Measures& measures) const
{
    Layout layout;
    const double textX = textSidePadding;
    double y = topPadding;
    layout.title = { textX, y, textWidth(), measures.titleHeight };
    y += measures.titleHeight;
    if (message_) {
        y += titleToMessage;
        layout.message = Rect { textX, y, textWidth(), measures.messageHeight };
        y += measures.messageHeight;
    }
    y += headerToContent;
    layout.content = { textX, y, textWidth(), measures.contentHeight };
    y += measures.contentHeight + textToButtons;

    const DialogButtonLayout row(buttonSpacing);
    const Size rowSize = row.sizeThatFits(measures.buttonIdealSizes, buttonRowWidth());
    layout.buttonRow = { buttonSidePadding, y, rowSize.width, rowSize.height };
    layout.buttons = row.place(measures.buttonIdealSizes, layout.buttonRow);
    layout.size = { points(width_), y + rowSize.height + bottomPadding };
    return layout;
}

bool DialogSheet::press(std::size_t index) const
{
    if (index >= buttons_.size() || buttons_[index].isDisabled)
        return false;
    if (buttons_[index].action)
        buttons_[index].action();
    return true;
}

bool DialogSheet::handle(Key key) const
{
    const auto role = key == Key::returnKey ? DialogButton::Role::primary : DialogButton::Role::cancel;
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        if (buttons_[index].role == role)
            return press(index);
    }
    return false;
}

} // namespace quorvel

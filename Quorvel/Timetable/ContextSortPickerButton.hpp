#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>

#include "ContextCore/Day/ContextRowOrder.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Timetable/ContextRowPlacement.hpp"

namespace quorvel {

// A group header's sort picker in the timetable's name column: a small capsule that shows the
// group's order (its title and up-and-down chevrons, or only the compact up-and-down arrows where
// the header is narrow), named after the order for its tooltip and for assistive technology.
// A click opens the menu of the group's orders, the current one checked; choosing one hands it
// to `choose`.
class ContextSortPickerButton : public QAbstractButton {
public:
    static constexpr double horizontalPadding = 6;
    static constexpr double labelSpacing = 2;
    static constexpr double chevronSize = 8;
    static constexpr double compactSymbolSize = 10;

    struct Picker {
        ContextRowGroup group = ContextRowGroup::open;
        ContextRowOrder order = ContextRowOrder::recent;
        bool isCompact = false;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;

        friend bool operator==(const Picker&, const Picker&) = default;
    };

    ContextSortPickerButton(std::function<void(ContextRowGroup, ContextRowOrder)> choose, QWidget* parent);

    void setPicker(const Picker& picker);
    const Picker& picker() const { return picker_; }
    // The widths of the two forms for an order's title, padding included.
    static double fullWidth(const std::string& title);
    static double compactWidth();

    // Opens the menu of orders under the button.
    void openMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string title() const;

    std::function<void(ContextRowGroup, ContextRowOrder)> choose_;
    Picker picker_;
};

} // namespace quorvel

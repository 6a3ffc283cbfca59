#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>

#include "SharedUI/Widgets/ScrolledOutState.hpp"

namespace quorvel {

// Stands, for assistive technology, for a button that its parent paints and clicks itself: an
// invisible button at the control's place with the control's name, which takes no mouse events
// (they reach the parent as before) and runs `press` when assistive technology presses it, or
// Space while it has the keyboard: Tab reaches it, and the app's focus mark shows it there. One
// of a set of rows of which one is chosen reads as selected while it is that one. One that its
// scroll area has scrolled wholly out of view reads as off screen.
class AccessibleStandIn : public QAbstractButton {
public:
    AccessibleStandIn(std::function<void()> press, QWidget* parent);

    void setName(const std::string& name);
    // Read out after the name, such as the text at a row's end.
    void setDescription(const std::string& description);
    void setSelected(bool isSelected);
    bool isSelected() const { return isSelected_; }
    const ScrolledOutState& scrolledOut() const { return scrolledOut_; }
    // Tells assistive technology when it has been scrolled out of view or back in; its owner
    // calls this after it scrolls.
    void followClipping() { scrolledOut_.follow(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isSelected_ = false;
    ScrolledOutState scrolledOut_ { *this };
};

} // namespace quorvel

#pragma once

#include <string>

#include <QLabel>

#include "SharedUI/Widgets/ScrolledOutState.hpp"

namespace quorvel {

// Stands, for assistive technology, for a symbol or text that its parent paints: an invisible
// label at the painted thing's place with its name, which takes no mouse events (they, tooltips
// among them, reach the parent as before). One that its scroll area has scrolled wholly out of
// view reads as off screen.
class AccessibleLabelStandIn : public QLabel {
public:
    explicit AccessibleLabelStandIn(QWidget* parent);

    void setName(const std::string& name);
    const ScrolledOutState& scrolledOut() const { return scrolledOut_; }
    // Tells assistive technology when it has been scrolled out of view or back in; its owner
    // calls this after it scrolls.
    void followClipping() { scrolledOut_.follow(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScrolledOutState scrolledOut_ { *this };
};

} // namespace quorvel

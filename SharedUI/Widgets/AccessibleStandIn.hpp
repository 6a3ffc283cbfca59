#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>

namespace quorvel {

// Stands, for assistive technology, for a button that its parent paints and clicks itself: an
// invisible button at the control's place with the control's name, which takes no mouse events
// (they reach the parent as before) and runs `press` when assistive technology presses it.
class AccessibleStandIn : public QAbstractButton {
public:
    AccessibleStandIn(std::function<void()> press, QWidget* parent);

    void setName(const std::string& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

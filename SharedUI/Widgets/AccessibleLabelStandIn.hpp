#pragma once

#include <string>

#include <QLabel>

namespace quorvel {

// Stands, for assistive technology, for a symbol or text that its parent paints: an invisible
// label at the painted thing's place with its name, which takes no mouse events (they, tooltips
// among them, reach the parent as before).
class AccessibleLabelStandIn : public QLabel {
public:
    explicit AccessibleLabelStandIn(QWidget* parent);

    void setName(const std::string& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

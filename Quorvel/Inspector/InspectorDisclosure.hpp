#pragma once

#include <functional>

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvel {

// A chevron (down while expanded, right while collapsed) before the caller's content; a click
// anywhere along the row, its empty part included, runs the action.
class InspectorDisclosure : public QWidget {
public:
    static constexpr int chevronSize = 9;
    static constexpr int chevronWidth = 10;
    static constexpr int spacing = 6;

    InspectorDisclosure(bool isExpanded, std::function<void()> action, QWidget* parent = nullptr);

    // Where the caller puts its content, after the chevron.
    QHBoxLayout& content() const { return *content_; }
    bool isExpanded() const { return isExpanded_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isExpanded_;
    std::function<void()> action_;
    QHBoxLayout* content_;
    bool pressed_ = false;
};

} // namespace quorvel

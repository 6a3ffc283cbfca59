#pragma once

#include <functional>

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvel {

// A chevron (down while expanded, right while collapsed) before the caller's content; a click
// anywhere along the row, on its content and its empty part alike, runs the action.
class InspectorDisclosure : public QWidget {
public:
    static constexpr int chevronSize = 9;
    static constexpr int chevronWidth = 10;
    static constexpr int spacing = 6;

    InspectorDisclosure(bool isExpanded, std::function<void()> action, QWidget* parent = nullptr);

    // Puts a piece of the content after the chevron and those before it. The piece takes no
    // clicks of its own (a selectable label would keep them): they are the row's.
    void addContent(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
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

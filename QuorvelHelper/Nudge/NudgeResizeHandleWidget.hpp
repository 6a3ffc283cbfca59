#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "QuorvelHelper/Nudge/NudgePanelGeometry.hpp"

namespace quorvel {

// One of the eight invisible handles around the card. Shows its resize cursor (the arrow over
// the shown close button) and, while dragged, reports the window frame that the drag makes.
class NudgeResizeHandleWidget : public QWidget {
public:
    struct Callbacks {
        std::function<void(const Rect& window)> resize;
        std::function<void()> resizeEnd;
        std::function<bool()> showsCloseButton;
        // The available area of the window's screen; none without a screen.
        std::function<std::optional<Rect>()> available;
    };

    NudgeResizeHandleWidget(NudgePanelGeometry::Handle handle, Callbacks callbacks, QWidget* parent);

    NudgePanelGeometry::Handle handle() const { return handle_; }
    bool isDragging() const { return start_.has_value(); }
    // Sets the cursor for a pointer at that place of the window.
    void updateCursor(Point inWindow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Start {
        Point pointer;
        Rect window;
    };

    const NudgePanelGeometry::Handle handle_;
    const Callbacks callbacks_;
    std::optional<Start> start_;
};

} // namespace quorvel

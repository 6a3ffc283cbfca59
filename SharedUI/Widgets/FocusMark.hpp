#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QPainter;
class QRectF;
class QWidget;

namespace quorvel {

// The app's mark of the control that took the keyboard by Tab: a ring in the accent colour over
// the control's edge, in full where focus effects are on and quieter in an area that switched them
// off (FocusEffects). The style marks the standard controls it draws itself; this ring marks the
// controls that paint themselves, and every control in an area without focus effects. Text fields
// show their caret instead.
namespace FocusMark {

enum class Strength { full, quiet };

// How far the ring reaches out of the control: not at all, so that a control flush with the edge
// of what holds it (a row, a stand-in over a painted part) shows its whole ring.
constexpr int margin = 0;

// Paints the ring along the inside of `area`, the control's rectangle grown by the margin.
void paint(QPainter& painter, const QRectF& area, Strength strength, double cornerRadius);
// The strength for a control, by the area it is in.
Strength strengthFor(const QWidget& control);
// The control's corner radius; a control that is a circle or a capsule says so with round().
double cornerRadius(const QWidget& control);
void round(QWidget& control);
// Whether the ring marks the control while it has the keyboard.
bool marks(const QWidget& control);

// Keeps the ring on the control that has the keyboard, from the moment it took it by Tab, Shift+Tab
// or a shortcut until the keyboard goes elsewhere (a window that goes inactive keeps its mark).
// Installed on the application by its style.
class Follower final : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void follow(QWidget* control);

    QPointer<QFocusFrame> frame_; // owned by the parent of the control it marks
    QPointer<QWidget> control_;
};

} // namespace FocusMark

} // namespace quorvel

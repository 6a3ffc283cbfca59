#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace quorvel {

// A press outside a popover closes it and goes on to what lies under the pointer, as though the
// popover had not been there: a click on the menu bar opens its menu, a click on a row selects it.
// (Qt ends a pop-up with that press alone on X11, so every such click would take two.) A press on
// the control the popover opened from only closes it, or the control would open it again, and so
// does one on a window that a modal dialog keeps from input.
class PopoverOutsidePress final : public QObject {
public:
    // Gives the popover this behaviour, once, for the control it opens from now; owned by the
    // popover.
    static void attach(QWidget& popover, const QWidget& anchor);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopoverOutsidePress(QWidget& popover);
    void passOn(const QMouseEvent& press) const;

    QWidget& popover_;
    QPointer<const QWidget> anchor_;
};

} // namespace quorvel

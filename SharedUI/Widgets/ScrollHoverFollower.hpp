#pragma once

#include <QObject>

class QScrollBar;

namespace quorvel {

// Keeps hover right under a pointer that stays put while a scroll bar moves. The window system
// reports nothing then, so a row's highlight, a button shown over the hovered row or the bar's
// own knob shade would stay on what scrolled away. After every change of the bar's value or range
// (once the change has been laid out), a move where the pointer is goes to the bar or to the
// content of the bar's scroll area, whichever lies under the pointer, and their own hover handling
// runs as for a move of the user's; the bar is then drawn anew whole, its knob in one shade.
// Nothing is sent while a button is held (a drag goes on), while another window blocks this one,
// when the pointer is elsewhere, or over a list whose keys lead its hover (KeyLedHover).
class ScrollHoverFollower : public QObject {
public:
    // Follows the bar for as long as it lives; asking again for the same bar does nothing.
    static void follow(QScrollBar& bar);

private:
    explicit ScrollHoverFollower(QScrollBar& bar);

    void schedule();
    void refresh();

    QScrollBar& bar_;
    bool isScheduled_ = false;
};

} // namespace quorvel

#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "QuorvelHelper/Nudge/NudgeCardWidget.hpp"
#include "QuorvelHelper/Nudge/NudgePanelGeometry.hpp"
#include "QuorvelHelper/Nudge/NudgeWindow.hpp"

namespace quorvel {

class NudgeCloseButtonWidget;
class NudgeResizeHandleWidget;
class UserDefaults;
class X11FloatingWindow;

// The window that carries the nudge card: a frameless tool window that never takes focus, kept
// above other windows on every desktop, with the card inside a 6-point margin, the close button
// at its top-left corner while the pointer is over the card, and eight resize handles. It
// remembers the card's top-right corner ("contextNudgeWindowTopRight") and, once the user
// resized it, the card's size ("contextNudgeWindowSize"), in top-left screen coordinates. Until
// the user drags or resizes it, the card keeps to the default corner, which is what it stores, and
// goes below the areas there that it keeps clear of, following them while it shows: a window
// opened, moved or closed under it, or a mark that changed. Only a move the user makes by dragging
// the card is the user's: the window manager's and the panel's own leave it at the corner.
class NudgeWindowPanel : public QWidget, public NudgeWindow::Panel {
public:
    using Screens = std::vector<NudgePanelGeometry::Screen>;

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        // The screens, the primary first; the application's when empty.
        std::function<Screens()> screens;
        // The X11 side on an X display; none elsewhere (offscreen tests).
        std::shared_ptr<X11FloatingWindow> x11;
        // A compositing manager runs: the window is translucent around the rounded card.
        bool isTranslucent = false;
        std::function<AppLanguage::Resolved()> language;
        // The title bars of the windows on screen and the areas windows marked (the main
        // window's inspector header), which the card keeps clear of at the default corner
        // (X11FloatingWindow::keepClearAreas); none when empty.
        std::function<std::vector<Rect>()> keepClear;
        int keepClearInterval = 1000; // milliseconds between looks at those areas while the card shows
        // Whether the pointer's primary button is held now (X11FloatingWindow::isPrimaryButtonDown):
        // a move after the user pressed the card to drag it is the user's while it is held, and
        // after the release while the window lies where the pointer took it.
        std::function<bool()> isPrimaryButtonDown;
    };

    // The panel with the card inside, on the application's platform: with the window-manager
    // hints, and translucent while a compositing manager runs, on an X display.
    static std::unique_ptr<NudgeWindow::Panel> make(NudgeWindowModel& model, NudgeWindow::ViewActions actions,
        NudgeCardWidget::Edits edits, NudgeCardWidget::Sources card);

    // Takes the card widget; `onClose` is the close button's action.
    NudgeWindowPanel(NudgeWindowModel& model, NudgeCardWidget* card, std::function<void()> onClose, Sources sources);
    ~NudgeWindowPanel() override;

    void show() override;
    void orderOut() override;
    void place(double width, double height) override;

    // A press on the card where no control is: the window manager moves the window with the
    // pointer, a move of the user's.
    void moveWithPointer();
    // A handle's drag: the new window frame.
    void handleResize(const Rect& window);
    void saveCardSize();
    void saveTopRight();

    const std::optional<Point>& topRight() const { return topRight_; }
    const std::optional<Size>& cardSize() const { return cardSize_; }
    bool showsCloseButton() const { return showsCloseButton_; }
    NudgeCardWidget& card() const { return *card_; }
    NudgeCloseButtonWidget& closeButton() const { return *closeButton_; }
    NudgeResizeHandleWidget& handle(NudgePanelGeometry::Handle handle) const;
    Screens screens() const;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutChildren();
    void updateCloseButton();
    void setFrame(const Rect& window);
    // The card's size as it shows: the user's, or the one it gives itself.
    Size shownCardSize() const;
    // The window for the card at its corner: the default one, clear of the areas there, until
    // the user has placed it.
    std::optional<NudgePanelGeometry::Placement> placement(Size card) const;

    NudgeWindowModel& model_;
    const Sources sources_;
    NudgeCardWidget* card_;
    NudgeCloseButtonWidget* closeButton_;
    std::vector<NudgeResizeHandleWidget*> handles_;
    std::optional<Point> topRight_;
    std::optional<Size> cardSize_;
    bool keepsDefaultCorner_ = false; // the user has not moved or resized the card since it showed
    // While the user drags the card: the pointer's place in the window when it pressed the card.
    std::optional<QPoint> dragOffset_;
    QTimer keepClearTimer_;
    bool showsCloseButton_ = false;
    ChangeCallbacks::Id subscription_ = 0;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "QuorvelHelper/Nudge/NudgeCard.hpp"
#include "QuorvelHelper/Nudge/NudgeWindow.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Widgets/AccessibleLabelStandIns.hpp"


class QScrollArea;

namespace quorvel {

class AccessibleStandIn;
class NudgeRowsWidget;
class UserDefaults;

// Draws the nudge card from a NudgeCard and forwards the user's input: row clicks and hover to
// the model, the row's return button, the unproductive section's buttons and the snooze length
// to the controller's actions, the header's close and pin to the shared context edits. A press on
// any spot that no control claims (below the rows too) moves the window with the pointer, through
// the window's mover. Repaints on every model
// change, at each minute's start and when the app language changes. The header's buttons tell
// what they do in a tooltip; each control the card paints stands for itself to assistive
// technology as a button that a reader presses. The unproductive section's mark tells what it is
// as the rows' marks do: in a tooltip, and to assistive technology.
class NudgeCardWidget : public QWidget {
public:
    using ContextIDs = std::set<std::int64_t>;

    struct Sources {
        std::shared_ptr<UserDefaults> standard; // the snooze length
        std::function<Date()> now;
        std::function<AppLanguage::Resolved()> language;
        std::function<bool(const std::string& bundleID)> appExists;
        bool isTranslucent = false; // a compositing manager draws the window's transparency
    };

    // The header's edits of the selected contexts, with the time the button was pressed.
    struct Edits {
        std::function<void(ContextIDs, Date)> closeContexts;
        std::function<void(ContextIDs, bool pinned, Date)> setPinned;
        std::function<void(UsageEvent::Control)> trackClick;
    };

    NudgeCardWidget(NudgeWindowModel& model, NudgeWindow::ViewActions actions, Edits edits, Sources sources,
        QWidget* parent = nullptr);
    ~NudgeCardWidget() override;

    // The card as last laid out.
    const NudgeCard& card() const { return *card_; }
    // What a press on an empty spot calls to move the window with the pointer (the panel's, which
    // tells the user's moves from the others); without one such a press only clears the selection.
    void setWindowMover(std::function<void()> mover) { windowMover_ = std::move(mover); }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Control { none, close, pin, markProductive, snoozePicker, snooze };
    static constexpr Control controls[] = { Control::close, Control::pin, Control::markProductive,
        Control::snoozePicker, Control::snooze };

    void rebuild();
    void scheduleMinute();
    // The control under the point, and the one a press there works: none while it is disabled.
    Control controlUnder(QPointF point) const;
    Control controlAt(QPointF point) const;
    bool acts(Control control) const;
    QRectF controlRect(Control control) const;
    void run(Control control, QPoint globalPoint);
    // The control's tooltip, and its name and description for assistive technology.
    std::string helpOf(Control control) const;
    std::pair<std::string, std::string> accessibleTextsOf(Control control) const;
    void placeStandIns();
    // The snooze length picked, as the picker shows it; empty without a section.
    std::string pickedSnoozeText() const;
    void paintHeader(QPainter& painter) const;
    void paintSection(QPainter& painter) const;
    // Where the unproductive section draws its context's mark and name; empty without a section.
    ContextNameLine sectionNameLine() const;
    int storedSnoozeMinutes() const;

    NudgeWindowModel& model_;
    const NudgeWindow::ViewActions actions_;
    const Edits edits_;
    const Sources sources_;
    std::unique_ptr<NudgeCard> card_;
    QScrollArea* scroll_ = nullptr;
    NudgeRowsWidget* rows_ = nullptr;
    AccessibleLabelStandIns markStandIns_ { *this };
    std::vector<std::pair<Control, AccessibleStandIn*>> controlStandIns_; // children
    QTimer minute_;
    Control pressed_ = Control::none;
    std::function<void()> windowMover_;
    ChangeCallbacks::Id subscription_ = 0;
    QSize reported_;
};

} // namespace quorvel

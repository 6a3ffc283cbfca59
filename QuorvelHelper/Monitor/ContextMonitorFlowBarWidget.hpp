#pragma once

#include <functional>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/FlowBar/FlowBarContent.hpp"
#include "SharedUI/FlowBar/FlowBarTransition.hpp"

namespace quorvel {

class AccessibleStandIn;
class FlowBarDisplay;
class FlowModeState;
class OpenContextWatcher;
class TodayTotals;
class UserDefaults;

// The flow bar in the middle of the monitor's toolbar: the switch for flow mode, the open
// productive contexts against the budget, and today's productive time and share while flow is on
// or the flow status while it is off. It follows the flow state, today's totals, the display
// settings and the open contexts, and reads the status again at the start of every minute; the
// switch turning and changes of the figures or the display animate with their springs. The
// switch's help ("turn flow on" or "off") shows over the switch, which assistive technology finds
// by that name and can press; Tab reaches it, and there the Menu key or Shift+F10 opens the
// display menu, as a right press on the bar does.
class ContextMonitorFlowBarWidget final : public QWidget {
public:
    struct Sources {
        FlowModeState* flow = nullptr;
        TodayTotals* totals = nullptr; // none: no figures
        FlowBarDisplay* display = nullptr; // none: every piece shown
        std::shared_ptr<OpenContextWatcher> watcher;
        std::shared_ptr<UserDefaults> standard; // the productive budget
        std::function<AppCalendar()> calendar;
        std::function<AppLanguage::Resolved()> language;
        std::function<Date()> now;
    };

    explicit ContextMonitorFlowBarWidget(Sources sources, QWidget* parent = nullptr);
    ~ContextMonitorFlowBarWidget() override;

    const FlowBarContent& content() const { return content_; }
    // The switch as assistive technology finds it.
    const QWidget& switchButton() const;
    FlowBarTransition& transition() { return transition_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    FlowBarContent::Layout layout() const;
    // Where the switch lies in the bar.
    QRect switchArea() const;
    void placeSwitch();
    void openMenu(const QPoint& globalPosition);

    const Sources sources_;
    FlowBarContent content_;
    FlowBarTransition transition_;
    QTimer minute_;
    AccessibleStandIn* switch_;
    ChangeCallbacks::Id flowCallback_ = 0;
    ChangeCallbacks::Id totalsCallback_ = 0;
    ChangeCallbacks::Id displayCallback_ = 0;
    ChangeCallbacks::Id watcherCallback_ = 0;
};

} // namespace quorvel

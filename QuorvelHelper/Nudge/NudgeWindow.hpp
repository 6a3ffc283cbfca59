#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowModel.hpp"

namespace quorvel {

class Clock;

// The nudge card's controller, one for the helper's life: fed by the open-context watcher and
// by settings changes, it lets NudgeWindowPolicy decide whether the card shows, shows and hides
// the panel (made on the first show, then only ordered in and out) and carries out what the
// user does on the card. Confined to the main executor.
//
//     auto nudge = NudgeWindow::make(sources, hooks);
//     nudge->startObserving();                     // settings and flow-clock changes
//     nudge->report(input, current, environments, newlyOpened);   // each watcher reload
class NudgeWindow : public std::enable_shared_from_this<NudgeWindow> {
public:
    using ContextID = std::int64_t;

    // The watcher's latest report.
    struct Input {
        std::vector<ContextRecord> open;
        bool isOther = false; // the latest judged screen belongs to no context
        std::optional<NudgeWindowPolicy::Streak> unproductive;
        // Counts for exactly one decision, then is cleared.
        std::optional<NudgeWindowPolicy::ReturnReason> returnReason;
        bool hasProductiveJudgmentSinceReturn = false;
    };

    struct Settings {
        bool isRecordingEnabled = false;
        bool isPaused = false;
        bool isFlowActive = false; // a flow break counts as not active
        bool always = false;
        bool onUnproductive = true;
        double delay = 300; // seconds
        bool onOverBudget = false;
        int budget = 3;

        // The standard settings and the flow state at `now`.
        static Settings current(Date now);
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // What the card reports back; each holds the controller weakly.
    struct ViewActions {
        std::function<void(ContextID)> returnToContext;
        std::function<void(ContextID)> showDetail;
        std::function<void(ContextID)> markProductive;
        std::function<void(int minutes)> snooze;
        std::function<void(double width, double height)> sizeChanged;
        std::function<void()> close; // the close button
    };

    // The window that carries the card.
    class Panel {
    public:
        virtual ~Panel() = default;
        // From hidden to shown: placed at its stored corner and ordered front.
        virtual void show() = 0;
        virtual void orderOut() = 0;
        // The card measured itself at that size (only while it sizes itself).
        virtual void place(double width, double height) = 0;
    };

    struct Sources {
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<NotificationCenter> center; // settings and flow-clock changes
        std::function<Settings(Date now)> readSettings = &Settings::current;
        double closeDelay = 0.4; // after a return: the double-click interval
    };

    // The neighbours the controller calls; each may be empty.
    struct Hooks {
        std::function<std::unique_ptr<Panel>(NudgeWindowModel& model, ViewActions actions)> makePanel;
        // Goes back to a context's app and window; false when nothing was started.
        std::function<bool(const WorkEnvironment&)> openEnvironment;
        std::function<void(ContextID)> showContextInMainApp;
        // Sets the context productive in the store (in its own task; nobody waits for it).
        std::function<void(ContextID)> setProductive;
        std::function<void(UsageEvent)> track;
        std::function<void(UsageEvent::Control)> trackClick;
    };

    static std::shared_ptr<NudgeWindow> make(Sources sources, Hooks hooks);

    NudgeWindow(const NudgeWindow&) = delete;
    NudgeWindow& operator=(const NudgeWindow&) = delete;

    // Once at start: re-reads the settings on every settings and flow-clock change.
    void startObserving();
    // Re-reads the settings and updates the card when any of them changed.
    void refreshSettings();
    // The watcher's report: the fresh input, the current context and where each context's work
    // is, then an update with the contexts opened since its previous report.
    void report(Input input, std::optional<ContextRecord> current, std::map<ContextID, WorkEnvironment> environments,
        const std::vector<ContextRecord>& newlyOpened);
    // Recomputes the list and lets the policy decide whether the card shows.
    void update(const std::vector<ContextRecord>& newlyOpened = {});

    // The user's decisions on the card.
    void returnToContext(ContextID id);
    void showDetail(ContextID id);
    void markProductive(ContextID id);
    void snooze(int minutes);
    void sizeChanged(double width, double height);
    void close();

    NudgeWindowModel& model() { return model_; }
    const NudgeWindowPolicy::State& policyState() const { return policy_; }
    bool isShown() const { return policy_.isShown; }
    bool hasPanel() const { return panel_ != nullptr; }

private:
    NudgeWindow(Sources sources, Hooks hooks);
    NudgeWindowPolicy::Input policyInput(const std::vector<ContextRecord>& newlyOpened) const;
    void apply(const NudgeWindowPolicy::State& next, bool hadReturnReason);
    void dismiss();
    void buildPanel();
    void track(UsageEvent event) const;
    template <class Method> auto weakly(Method method);

    const Sources sources_;
    const Hooks hooks_;
    NudgeWindowModel model_;
    std::unique_ptr<Panel> panel_;
    NudgeWindowPolicy::State policy_;
    std::optional<Input> input_;
    Settings settings_;
    BootTimer snoozeTimer_;
    BootTimer closeTimer_;
    std::vector<NotificationObserver> observers_;
};

} // namespace quorvel

#include "QuorvelHelper/Nudge/NudgeWindow.hpp"

#include <algorithm>

#include "AppSupport/AppChannel.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

namespace {

bool isProductive(const ContextRecord& context)
{
    return context.productivity == ContextProductivity::productive;
}

} // namespace

NudgeWindow::Settings NudgeWindow::Settings::current(Date now)
{
    const UserDefaults& defaults = ContextSettings::standardSettings();
    Settings settings;
    settings.isRecordingEnabled = RecordingSettings::recordingEnabled();
    settings.isPaused = RecordingSettings::activePauseEnd(now).has_value();
    settings.isFlowActive = AppChannel::flowState(now).phase == FlowState::Phase::on;
    settings.always = ContextSettings::nudgeWindowAlways(defaults);
    settings.onUnproductive = ContextSettings::nudgeWindowOnUnproductive(defaults);
    settings.delay = ContextSettings::nudgeWindowDelay(defaults);
    settings.onOverBudget = ContextSettings::nudgeWindowOnOverBudget(defaults);
    settings.budget = ContextSettings::productiveBudget(defaults);
    return settings;
}

std::shared_ptr<NudgeWindow> NudgeWindow::make(Sources sources, Hooks hooks)
{
    return std::shared_ptr<NudgeWindow>(new NudgeWindow(std::move(sources), std::move(hooks)));
}

NudgeWindow::NudgeWindow(Sources sources, Hooks hooks)
    : sources_(std::move(sources))
    , hooks_(std::move(hooks))
    , settings_(sources_.readSettings(sources_.clock->now()))
{
}

template <class Method> auto NudgeWindow::weakly(Method method)
{
    return [weak = weak_from_this(), method](auto... arguments) {
        if (const auto self = weak.lock())
            ((*self).*method)(arguments...);
    };
}

void NudgeWindow::startObserving()
{
    if (!observers_.empty())
        return;
    for (const char* name : { UserDefaults::didChangeNotification, FlowAutoOff::flowClockDidChange })
        observers_.push_back(sources_.center->addObserver(
            name, sources_.executor, [weak = weak_from_this()](const Notification&) {
                if (const auto self = weak.lock())
                    self->refreshSettings();
            }));
}

void NudgeWindow::refreshSettings()
{
    Settings settings = sources_.readSettings(sources_.clock->now());
    if (settings == settings_)
        return;
    settings_ = settings;
    update();
}

void NudgeWindow::report(Input input, std::optional<ContextRecord> current,
    std::map<ContextID, WorkEnvironment> environments, const std::vector<ContextRecord>& newlyOpened)
{
    input_ = std::move(input);
    model_.setCurrent(std::move(current));
    model_.setEnvironments(std::move(environments));
    update(newlyOpened);
}

void NudgeWindow::update(const std::vector<ContextRecord>& newlyOpened)
{
    if (!input_)
        return;
    std::vector<ContextRecord> contexts;
    std::copy_if(input_->open.begin(), input_->open.end(), std::back_inserter(contexts), isProductive);
    std::stable_sort(contexts.begin(), contexts.end(),
        [](const ContextRecord& a, const ContextRecord& b) { return a.lastActivityAt > b.lastActivityAt; });
    std::set<ContextID> selection;
    for (const auto id : model_.selection())
        if (std::any_of(contexts.begin(), contexts.end(), [id](const ContextRecord& c) { return c.id == id; }))
            selection.insert(id);
    model_.setContexts(std::move(contexts));
    model_.setSelection(std::move(selection));
    model_.setBudget(settings_.budget);

    const bool hadReturnReason = input_->returnReason.has_value();
    const auto next = NudgeWindowPolicy::evaluate(policy_, policyInput(newlyOpened));
    input_->returnReason.reset();
    apply(next, hadReturnReason);
}

NudgeWindowPolicy::Input NudgeWindow::policyInput(const std::vector<ContextRecord>& newlyOpened) const
{
    NudgeWindowPolicy::Input input;
    input.isAvailable = settings_.isRecordingEnabled && !settings_.isPaused
        && (settings_.always || settings_.isFlowActive)
        && std::any_of(input_->open.begin(), input_->open.end(), isProductive);
    input.alwaysShows = settings_.always;
    input.hasNewlyOpened = std::any_of(newlyOpened.begin(), newlyOpened.end(), isProductive);
    if (settings_.onUnproductive) {
        input.unproductive = input_->unproductive;
        input.isOther = input_->isOther;
    }
    input.isOverBudget = settings_.onOverBudget && static_cast<std::size_t>(model_.budget()) < model_.contexts().size();
    input.returnReason = input_->returnReason;
    input.hasProductiveJudgmentSinceReturn = input_->hasProductiveJudgmentSinceReturn;
    input.threshold = settings_.delay;
    input.now = sources_.clock->now();
    return input;
}

void NudgeWindow::apply(const NudgeWindowPolicy::State& next, bool hadReturnReason)
{
    const bool wasShown = policy_.isShown;
    policy_ = next;
    model_.setReturnReason(next.returnReason);
    if (next.isShown && !wasShown) {
        buildPanel();
        if (panel_)
            panel_->show();
        if (const auto trigger = UsageEvent::nudgeWindowTrigger(next, hadReturnReason))
            track(UsageEvent::NudgeWindowShown { *trigger });
    } else if (!next.isShown && wasShown) {
        if (panel_)
            panel_->orderOut();
        model_.setSelection({});
        model_.setHoveredID(std::nullopt);
        model_.setCardHovered(false);
        model_.setCloseHovered(false);
        model_.setHideCount(model_.hideCount() + 1);
        closeTimer_.cancel();
        model_.setClosing(false);
    }
}

void NudgeWindow::buildPanel()
{
    if (panel_ || !hooks_.makePanel)
        return;
    ViewActions actions {
        weakly(&NudgeWindow::returnToContext),
        weakly(&NudgeWindow::showDetail),
        weakly(&NudgeWindow::markProductive),
        weakly(&NudgeWindow::snooze),
        weakly(&NudgeWindow::sizeChanged),
        weakly(&NudgeWindow::close),
    };
    panel_ = hooks_.makePanel(model_, std::move(actions));
}

void NudgeWindow::returnToContext(ContextID id)
{
    if (model_.isClosing())
        return;
    const auto found = model_.environments().find(id);
    if (found == model_.environments().end())
        return;
    if (!hooks_.openEnvironment || !hooks_.openEnvironment(found->second))
        return;
    track(UsageEvent::ContextReturned { UsageEvent::ReturnSource::nudgeWindow });
    model_.setClosing(true);
    closeTimer_ = sources_.clock->scheduleAfter(sources_.closeDelay, sources_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->dismiss();
    });
}

void NudgeWindow::showDetail(ContextID id)
{
    if (model_.isClosing())
        return;
    if (hooks_.trackClick)
        hooks_.trackClick(UsageEvent::Control::nudgeWindowShowDetail);
    if (hooks_.showContextInMainApp)
        hooks_.showContextInMainApp(id);
    dismiss();
}

void NudgeWindow::markProductive(ContextID id)
{
    if (hooks_.setProductive)
        hooks_.setProductive(id);
    dismiss();
}

void NudgeWindow::snooze(int minutes)
{
    const Date until = sources_.clock->now().adding(minutes * 60.0);
    track(UsageEvent::NudgeWindowSnoozed { minutes });
    apply(NudgeWindowPolicy::snooze(policy_, until), false);
    snoozeTimer_ = sources_.clock->scheduleAfter(minutes * 60.0, sources_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->update();
    });
}

void NudgeWindow::sizeChanged(double width, double height)
{
    if (panel_ && !model_.fillsWindow())
        panel_->place(width, height);
}

void NudgeWindow::close()
{
    track(UsageEvent::nudgeWindowDismissed);
    dismiss();
}

void NudgeWindow::dismiss()
{
    if (!input_)
        return;
    apply(NudgeWindowPolicy::dismiss(policy_, policyInput({})), false);
}

void NudgeWindow::track(UsageEvent event) const
{
    if (hooks_.track)
        hooks_.track(std::move(event));
}

} // namespace quorvel

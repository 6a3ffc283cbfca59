#include "QuorvelHelper/Quick/QuickJudge.hpp"

#include <algorithm>

#include "ContextCore/Rules/RuleChain.hpp"
#include "ContextCore/Rules/RuleDuration.hpp"
#include "ContextCore/Rules/RuleFilterInput.hpp"
#include "ContextCore/Rules/RuleMatching.hpp"
#include "ContextCore/Rules/RuleSnapshot.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"

namespace quorvel {

namespace {

bool filtersOn(const RuleTrigger& trigger, RuleFilterValue value)
{
    return std::ranges::any_of(trigger.filters, [value](const RuleFilter& filter) { return filter.value == value; });
}

} // namespace

// The values of one frame that every lane may need, each worked out at most once and only when a
// lane asks for it.
struct QuickJudge::FrameValues {
    std::shared_ptr<ScreenTextRecognizer> recognizer;
    QuickScreenshot image;
    std::optional<std::string> text;
    std::optional<bool> pending;
    std::optional<std::optional<std::string>> currentContext;

    const std::string& screenText()
    {
        if (!text)
            text = recognizer ? image.text(*recognizer) : std::string();
        return *text;
    }
};

QuickJudge::Lane::Lane(LaneKey key, RuleTrigger trigger, RuleHold hold)
    : key(std::move(key))
    , trigger(std::move(trigger))
    , hold(hold)
    , queue(this->trigger.parts, hold == RuleHold::nextFrame)
{
}

void QuickJudge::Lane::cancelHold()
{
    holdTimer.cancel();
    ++holdTicket;
}

void QuickJudge::Lane::cancelDelay()
{
    delayTimer.cancel();
    ++delayTicket;
}

void QuickJudge::Lane::cancelTimers()
{
    cancelHold();
    cancelDelay();
}

std::shared_ptr<QuickJudge> QuickJudge::make(Environment environment)
{
    return std::shared_ptr<QuickJudge>(new QuickJudge(std::move(environment)));
}

QuickJudge::QuickJudge(Environment environment)
    : actor_(environment.executor)
    , environment_(std::move(environment))
{
}

boost::asio::awaitable<void> QuickJudge::configure(std::vector<ContextRule> rules)
{
    return actor_.call(&QuickJudge::configureIsolated, shared_from_this(), std::move(rules));
}

boost::asio::awaitable<void> QuickJudge::submit(Request request)
{
    return actor_.call(&QuickJudge::submitIsolated, shared_from_this(), std::move(request));
}

void QuickJudge::submitDetached(Request request)
{
    actor_.spawn([self = shared_from_this(), request = std::move(request)](CancellationToken) {
        return self->submitIsolated(request);
    });
}

boost::asio::awaitable<void> QuickJudge::stop()
{
    auto stopIsolated = [](std::shared_ptr<QuickJudge> self) {
        self->stopped_ = true;
        for (auto& [key, lane] : self->lanes_)
            lane->cancelTimers();
    };
    return actor_.call(std::move(stopIsolated), shared_from_this());
}

boost::asio::awaitable<QuickJudge::State> QuickJudge::state()
{
    return actor_.call(&QuickJudge::stateIsolated, shared_from_this());
}

QuickJudge::State QuickJudge::stateIsolated() const
{
    State state;
    state.order = order_;
    for (const auto& [key, lane] : lanes_) {
        state.holding[key] = lane->queue.isHolding();
        state.delayed[key] = lane->delayTimer.isPending();
    }
    state.decided.assign(decided_.begin(), decided_.end());
    state.latestDecided = latestDecided_;
    state.isJudging = isJudging_;
    state.waiters = judgeWaiters_.size();
    state.ruleSnapshot = ruleSnapshot_;
    return state;
}

Date QuickJudge::now() const
{
    return environment_.clock->now();
}

void QuickJudge::configureIsolated(std::vector<ContextRule> rules)
{
    rules_.clear();
    for (const auto& rule : rules)
        rules_.emplace(rule.id, rule);
    ruleSnapshot_ = RuleSnapshot::identifier(rules);

    std::map<LaneKey, std::shared_ptr<Lane>> lanes;
    std::vector<LaneKey> order;
    for (const auto& rule : RuleChain(rules).ordered()) {
        for (std::size_t index = 0; index < rule.triggers.size(); ++index) {
            const RuleTrigger& trigger = rule.triggers[index];
            if (trigger.kind != RuleTriggerKind::screenChanged)
                continue;
            LaneKey key { rule.id, static_cast<std::int64_t>(index) };
            const auto existing = lanes_.find(key);
            if (existing != lanes_.end() && existing->second->trigger == trigger && existing->second->hold == rule.hold) {
                lanes.emplace(key, existing->second);
            } else {
                lanes.emplace(key,
                    std::make_shared<Lane>(key, trigger, rule.hold));
            }
            order.push_back(std::move(key));
        }
    }
    for (auto& [key, lane] : lanes_) {
        const auto kept = lanes.find(key);
        if (kept == lanes.end() || kept->second != lane)
            lane->cancelTimers();
    }
    lanes_ = std::move(lanes);
    order_ = std::move(order);
}

boost::asio::awaitable<void> QuickJudge::submitIsolated(Request request)
{
    if (stopped_ || !request.image.picture())
        co_return;
    const bool stale = QuickTrigger::isStale(request.time, lastFrameTime_, environment_.autoCloseSeconds());
    lastFrameTime_ = request.time;

    const Bytes thumbnail(FrameImages::grayThumbnail(*request.image.picture()));
    const std::optional<std::string> appName
        = request.bundleID ? environment_.appName(*request.bundleID) : std::nullopt;
    auto values = std::make_shared<FrameValues>();
    values->recognizer = environment_.recognizer;
    values->image = request.image;
    const AppCalendar calendar = environment_.calendar();

    std::vector<std::pair<std::shared_ptr<Lane>, Request>> picked;
    const std::vector<LaneKey> order = order_;
    for (const LaneKey& key : order) {
        const auto found = lanes_.find(key);
        if (found == lanes_.end())
            continue;
        const std::shared_ptr<Lane> lane = found->second;
        if (stale)
            lane->isScreenStale = true;

        if (filtersOn(lane->trigger, RuleFilterValue::pending) && !values->pending) {
            bool pending = false;
            if (environment_.hasPendingRecording)
                pending = co_await environment_.hasPendingRecording();
            values->pending = pending;
        }
        if (filtersOn(lane->trigger, RuleFilterValue::context) && !values->currentContext) {
            std::optional<std::string> current;
            if (environment_.store) {
                try {
                    auto read = [](ContextStore& store) { return store.currentContextStatus(); };
                    const auto status = co_await environment_.store->call(std::move(read));
                    if (status.context)
                        current = status.context->name;
                } catch (const std::exception&) {
                    // no current context
                }
            }
            values->currentContext = current;
        }

        RuleFilterInput input { request.bundleID, appName, request.isInDock, request.host, request.title,
            [values] { return std::optional<std::string>(values->screenText()); },
            [values] { return values->pending.value_or(false); },
            [values] { return values->currentContext.value_or(std::nullopt); }, now(), calendar };

        if (RuleMatching::matches(lane->trigger.filters, input)) {
            lane->cancelHold();
            if (lane->isScreenStale) {
                lane->queue.reset();
                lane->isScreenStale = false;
                lane->lastImage = {};
                lane->lastTime.reset();
            }
            Request frame = request;
            frame.previousImage = lane->lastImage;
            frame.previousImageTime = lane->lastTime;
            lane->lastImage = request.image;
            lane->lastTime = request.time;

            const QuickTrigger::Screen screen { request.bundleID, request.host, request.title, thumbnail };
            auto textOf = [recognizer = environment_.recognizer](const Request& frame) {
                return recognizer ? frame.image.text(*recognizer) : std::string();
            };
            auto merge = [](const Request& held, const Request& next) {
                Request merged = next;
                merged.time = held.time;
                merged.previousImage = held.previousImage;
                merged.previousImageTime = held.previousImageTime;
                return merged;
            };
            std::optional<Request> chosen = lane->queue.offer(std::move(frame), screen, textOf, merge);
            if (lane->queue.isHolding())
                startHoldTimer(lane);
            if (chosen)
                picked.emplace_back(lane, std::move(*chosen));
        } else if (RuleMatching::leavesScope(lane->trigger.filters, input)) {
            lane->cancelHold();
            lane->queue.reset();
            lane->lastImage = {};
            lane->lastTime.reset();
        }
    }
    letGo(request.image);
    for (auto& [lane, frame] : picked)
        co_await schedule(lane, std::move(frame));
}

void QuickJudge::letGo(const QuickScreenshot& image) const
{
    // A lane that took the frame may show it in a judgment, as the screen judged or as the one
    // before; a lane that keeps it as the screen its next frames' text is compared with reads its
    // text later.
    bool shown = false;
    bool read = false;
    const auto isUnreadText = [&image](const auto& baseline) {
        const auto* unread = std::get_if<typename QuickJudgmentQueue<Request>::UnreadText>(&baseline);
        return unread && unread->frame.image == image;
    };
    for (const auto& [key, lane] : lanes_) {
        shown = shown || lane->lastImage == image;
        const auto& queue = lane->queue;
        read = read || (queue.judgedText() && isUnreadText(*queue.judgedText()))
            || (queue.held() && isUnreadText(queue.held()->baseline));
    }
    image.letGo(shown, read && environment_.recognizer);
}

void QuickJudge::startHoldTimer(const std::shared_ptr<Lane>& lane)
{
    const double wait = QuickTrigger::holdSeconds(environment_.captureInterval());
    lane->cancelHold();
    lane->holdTimer = environment_.clock->scheduleAfter(
        wait, actor_.executor(), [weak = weak_from_this(), key = lane->key, ticket = lane->holdTicket] {
            if (const auto self = weak.lock())
                self->actor_.spawn([self, key, ticket](CancellationToken) { return self->holdExpired(key, ticket); });
        });
}

boost::asio::awaitable<void> QuickJudge::holdExpired(LaneKey key, std::uint64_t ticket)
{
    const auto found = lanes_.find(key);
    if (stopped_ || found == lanes_.end() || found->second->holdTicket != ticket)
        co_return;
    const std::shared_ptr<Lane> lane = found->second;
    lane->cancelHold();
    if (!environment_.recordingOn()) {
        lane->queue.dropHeld();
        co_return;
    }
    if (auto released = lane->queue.releaseHeld())
        co_await schedule(lane, std::move(*released));
}

boost::asio::awaitable<void> QuickJudge::schedule(std::shared_ptr<Lane> lane, Request request)
{
    const double delay = seconds(lane->hold);
    if (delay <= 0) {
        co_await run(lane, std::move(request));
        co_return;
    }
    Request latest = std::move(request);
    while (auto next = lane->queue.finishJudging(true))
        latest = std::move(*next);
    lane->cancelDelay();
    lane->delayTimer = environment_.clock->scheduleAfter(
        delay, actor_.executor(), [weak = weak_from_this(), key = lane->key, ticket = lane->delayTicket, latest] {
            if (const auto self = weak.lock())
                self->actor_.spawn([self, key, ticket, latest](CancellationToken) {
                    return self->delayExpired(key, ticket, latest);
                });
        });
}

boost::asio::awaitable<void> QuickJudge::delayExpired(LaneKey key, std::uint64_t ticket, Request request)
{
    const auto found = lanes_.find(key);
    if (stopped_ || found == lanes_.end() || found->second->delayTicket != ticket)
        co_return;
    const std::shared_ptr<Lane> lane = found->second;
    lane->cancelDelay();
    co_await judge(lane, std::move(request));
}

boost::asio::awaitable<void> QuickJudge::run(std::shared_ptr<Lane> lane, std::optional<Request> request)
{
    std::optional<Request> next = std::move(request);
    while (next) {
        const bool ok = co_await judge(lane, std::move(*next));
        next = lane->queue.finishJudging(ok);
    }
}

} // namespace quorvel

#include "QuorvelHelper/Recording/FrameRecorder.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <boost/asio/post.hpp>

#include "CapturePolicy/Browsers.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/DomainRules.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Quick/QuickTrigger.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/DurationText.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {
namespace {

const Log& frameRecorderLog()
{
    static const Log instance("capture");
    return instance;
}

bool isBrowser(const std::optional<std::string>& appID)
{
    return Browsers::family(appID).has_value();
}

bool isOwnApp(const std::optional<std::string>& appID)
{
    return QuickTrigger::isAppBundleID(appID);
}

// Whether a failed write of the segment or the store failed for want of room.
bool isForWantOfRoom(const std::exception& error)
{
    if (const auto* segment = dynamic_cast<const SegmentWriterError*>(&error))
        return segment->code() == SegmentWriterError::Code::noRoom;
    const auto* store = dynamic_cast<const SQLiteConnection::Failure*>(&error);
    return store && store->isDiskFull();
}

// The app's id for the log.
std::string named(const std::optional<std::string>& appID)
{
    return appID.value_or("the front app");
}

// Why addresses that were read give no page to record: the first that is no web address.
std::string whyNoWebPage(const std::vector<std::string>& pageURLs)
{
    for (const auto& url : pageURLs) {
        if (DomainRules::host(std::string_view(url)))
            continue;
        const auto colon = url.find(':');
        const bool hasScheme = colon != std::string::npos && colon > 0
            && std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
               });
        return hasScheme ? "its page is no web page (" + url.substr(0, colon + 1) + ")" : "its page address does not parse";
    }
    return "its page address cannot be read";
}

std::string ticks(int count)
{
    return std::to_string(count) + (count == 1 ? " tick" : " ticks");
}

bool intersects(const Rect& first, const Rect& second)
{
    const Rect a = first.standardized();
    const Rect b = second.standardized();
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

double FrameRecorder::retryDelay(int failures)
{
    switch (std::clamp(failures, 1, 4)) {
    case 1:
        return 60;
    case 2:
        return 120;
    case 3:
        return 300;
    default:
        return 600;
    }
}

std::shared_ptr<FrameRecorder> FrameRecorder::make(Environment environment, Hooks hooks)
{
    return std::shared_ptr<FrameRecorder>(new FrameRecorder(std::move(environment), std::move(hooks)));
}

FrameRecorder::FrameRecorder(Environment environment, Hooks hooks)
    : environment_(std::move(environment))
    , hooks_(std::move(hooks))
    , actor_(environment_.executor)
    , frameRows_([executor = environment_.executor, finished = hooks_.segmentFinished](const std::string& path) {
        if (finished)
            boost::asio::post(executor, [finished, path] { finished(path); });
    })
{
}

boost::asio::awaitable<void> FrameRecorder::start()
{
    return actor_.call(
        [](std::shared_ptr<FrameRecorder> self) {
            if (std::filesystem::exists(self->environment_.store.supportDirectory / "quorvel.sqlite"))
                self->storeWork_ = self->actor_.spawn([self](CancellationToken) -> boost::asio::awaitable<void> {
                    self->openStore();
                    co_return;
                });
            if (RecordingSettings::recordingEnabled())
                self->startLoopIsolated();
        },
        shared_from_this());
}

boost::asio::awaitable<void> FrameRecorder::startLoop()
{
    return actor_.call(&FrameRecorder::startLoopIsolated, shared_from_this());
}

boost::asio::awaitable<void> FrameRecorder::stopLoop()
{
    return actor_.call(&FrameRecorder::stopLoopIsolated, shared_from_this());
}

boost::asio::awaitable<void> FrameRecorder::shutdown()
{
    return actor_.call(&FrameRecorder::shutdownIsolated, shared_from_this());
}

boost::asio::awaitable<void> FrameRecorder::quit()
{
    return actor_.call(
        [](std::shared_ptr<FrameRecorder> self) -> boost::asio::awaitable<void> {
            co_await self->shutdownIsolated();
            self->rowRetry_.cancel();
            self->frameRows_.giveUp();
        },
        shared_from_this());
}

boost::asio::awaitable<void> FrameRecorder::setInterruption(Interruption interruption, bool active)
{
    return actor_.call(&FrameRecorder::setInterruptionIsolated, shared_from_this(), interruption, active);
}

boost::asio::awaitable<void> FrameRecorder::pruneOldSegments()
{
    return actor_.call(
        [](std::shared_ptr<FrameRecorder> self) -> boost::asio::awaitable<void> {
            if (self->storeWork_) {
                const auto work = *self->storeWork_;
                try {
                    co_await work.result();
                } catch (const std::exception&) {
                }
            }
            if (self->store_)
                self->store_->deleteOldSegments();
        },
        shared_from_this());
}

boost::asio::awaitable<FrameRecorder::State> FrameRecorder::state()
{
    return actor_.call(
        [](std::shared_ptr<FrameRecorder> self) {
            return State { self->loop_.has_value(), self->resumeTimer_.isPending(), self->interruptions_,
                self->captureFailures_, self->sleepDelay_.get() >= 0, self->outOfRoom_, self->frameRows_.waiting() };
        },
        shared_from_this());
}

void FrameRecorder::startLoopIsolated()
{
    if (loop_ || !interruptions_.empty() || resumeTimer_.isPending())
        return;
    captureFailures_ = 0;
    retryAfter_.reset();
    loop_ = actor_.spawn([self = shared_from_this(), closing = storeWork_](CancellationToken token)
                             -> boost::asio::awaitable<void> {
        if (closing) {
            try {
                co_await closing->result();
            } catch (const std::exception&) {
            }
        }
        co_await self->runLoop(token);
    });
}

void FrameRecorder::stopLoopIsolated()
{
    if (!loop_)
        return;
    const auto old = *loop_;
    loop_.reset();
    old.cancel();
    storeWork_ = actor_.spawn([self = shared_from_this(), old](CancellationToken) -> boost::asio::awaitable<void> {
        try {
            co_await old.result();
        } catch (const std::exception&) {
        }
        self->endUnreadableRun();
        co_await self->finishSegment();
    });
}

boost::asio::awaitable<void> FrameRecorder::shutdownIsolated()
{
    resumeTimer_.cancel();
    stopLoopIsolated();
    if (storeWork_) {
        const auto work = *storeWork_;
        try {
            co_await work.result();
        } catch (const std::exception&) {
        }
    }
    retryRows();
    // Not recording, nothing keeps it from recording.
    roomFailures_ = 0;
    roomRetryAfter_.reset();
    const bool hadProblem = outOfRoom_ || storeUnavailable_;
    outOfRoom_ = false;
    storeUnavailable_ = false;
    if (hadProblem)
        report(std::nullopt);
}

boost::asio::awaitable<void> FrameRecorder::setInterruptionIsolated(Interruption interruption, bool active)
{
    if (active) {
        interruptions_.insert(interruption);
        resumeTimer_.cancel();
        stopLoopIsolated();
        co_return;
    }
    if (interruptions_.erase(interruption) == 0 || !interruptions_.empty())
        co_return;
    resumeTimer_ = environment_.clock->scheduleAfter(resumeDelay, actor_.executor(), [weak = weak_from_this()] {
        if (const auto self = weak.lock(); self && RecordingSettings::recordingEnabled())
            self->startLoopIsolated();
    });
}

boost::asio::awaitable<void> FrameRecorder::runLoop(CancellationToken token)
{
    const auto& clock = *environment_.clock;
    double next = clock.bootTime();
    for (;;) {
        if (token.isCancelled())
            co_return;
        const double started = clock.bootTime();
        readSeconds_ = 0;
        if (store_ && store_->segment() && clock.now().secondsSince(store_->segmentOpenedAt()) >= segmentLength)
            co_await finishSegment();
        if (mayCapture() && co_await hasRoom()) {
            co_await captureFrame(token);
        } else {
            endUnreadableRun();
            co_await finishSegment();
        }
        const int interval = RecordingSettings::captureInterval();
        do
            next += interval;
        while (next <= clock.bootTime());
        // The ticks whose time came while this one worked (not those slept through) went by.
        const int skipped = static_cast<int>(std::ceil((next - started) / interval - 1e-9)) - 1;
        if (skipped > 0)
            noteSkippedTicks(skipped, clock.bootTime() - started);
        try {
            co_await environment_.clock->sleepUntil(next, token);
        } catch (const Cancelled&) {
            co_return;
        }
    }
}

bool FrameRecorder::mayCapture()
{
    return RecordingSettings::recordingEnabled() && !RecordingSettings::isRecordingStopped(environment_.clock->now())
        && !environment_.desktop->isScreenLocked();
}

boost::asio::awaitable<void> FrameRecorder::captureFrame(CancellationToken token)
{
    auto& desktop = *environment_.desktop;
    if (!desktop.screenRecordingAccess().granted || RecordingSettings::isCaptureHeld(environment_.clock->now())
        || (retryAfter_ && environment_.clock->bootTime() < *retryAfter_)) {
        endUnreadableRun();
        co_return;
    }
    const auto blocklist = CaptureSettings::blocklist(*UserDefaults::standard());
    const auto before = frontWindow(blocklist, true);
    if (!before.decision.captured()) {
        if (before.unreadable)
            noteUnreadable(before);
        else
            endUnreadableRun();
        co_return;
    }
    const auto windows = desktop.windows();
    const auto browserMap = browserWindows(windows);
    if (token.isCancelled() || !mayCapture() || RecordingSettings::isCaptureHeld(environment_.clock->now()))
        co_return;
    const auto display = desktop.monitorUnderPointer();
    if (!display)
        co_return;
    const auto filter = contentFilter(windows, *display, before, browserMap, blocklist);
    if (token.isCancelled())
        co_return;
    const auto idleSeconds = desktop.secondsSinceLastInput();
    const Date time = environment_.clock->now();
    const std::shared_ptr<PixelImage> image = screenshots_.take();
    try {
        environment_.screenCapture->captureInto(filter, *image);
    } catch (const std::exception& error) {
        captureFailed(error);
        co_return;
    }
    captureFailures_ = 0;
    retryAfter_.reset();
    auto after = frontWindow(blocklist, false);
    // A read of the page address that fails says nothing about the page: it is read once more
    // before the frame is given up for it.
    if (before.browserWindow && after.unreadable)
        after = frontWindow(blocklist, false);
    co_await saveFrame(before, after, image, time, idleSeconds, token);
}

boost::asio::awaitable<void> FrameRecorder::saveFrame(const FrontJudgment& before, const FrontJudgment& after,
    std::shared_ptr<const PixelImage> image, Date time, std::optional<std::int64_t> idleSeconds, CancellationToken token)
{
    if (!before.decision.isSameCapture(after.decision)) {
        if (after.unreadable)
            noteUnreadable(after);
        co_return;
    }
    endUnreadableRun();
    if (!mayCapture() || token.isCancelled())
        co_return;
    auto* store = openStore();
    if (!store)
        co_return;
    if (const auto* open = store->segment(); open
        && (open->width() != image->width || open->height() != image->height
            || environment_.clock->now().secondsSince(store->segmentOpenedAt()) >= segmentLength)) {
        co_await finishSegment();
        if (token.isCancelled())
            co_return;
    }
    // A failure is handled once out of the handler, where a coroutine cannot wait.
    std::optional<std::pair<std::string, bool>> failure; // what went wrong, and whether for want of room
    if (!store->segment()) {
        try {
            store->openSegment(image->width, image->height);
        } catch (const std::exception& error) {
            failure.emplace(error.what(), isForWantOfRoom(error));
        }
        if (failure) {
            co_await saveFailed(failure->first, failure->second);
            co_return;
        }
        co_await holdOffSleep();
    }
    auto* segment = store->segment();
    if (!segment)
        co_return;
    const auto index = segment->append(*image);
    if (!index) {
        // The frames appended before stay in the segment.
        if (segment->ranOutOfRoom())
            co_await stopForRoom("the segment " + segment->path().string() + " could not be written");
        else if (segment->hasFailed())
            co_await finishSegment();
        co_return;
    }
    const auto& captured = *before.decision.captured();
    const auto outcome = frameRows_.insert(store->database(),
        { time, segment->path().string(), *index, idleSeconds, captured.bundleID, before.isInDock, captured.hosts, before.title });
    rowsWritten(outcome);
    if (outcome.failure && outcome.failure->isDiskFull())
        co_await stopForRoom(outcome.failure->what());
    if (!outcome.recorded)
        co_return;
    if (outcome.written > 0)
        roomFailures_ = 0;
    if (hooks_.submit) {
        Request request { time, captured.bundleID, before.isInDock,
            captured.hosts.empty() ? std::nullopt : std::optional(captured.hosts.front()), before.title,
            std::move(image), time };
        boost::asio::post(environment_.executor, [submit = hooks_.submit, request = std::move(request)] { submit(request); });
    }
}

void FrameRecorder::rowsWritten(const FrameRowWriter::Outcome& outcome)
{
    if (outcome.written > 0 && hooks_.frameSaved)
        boost::asio::post(environment_.mainExecutor, hooks_.frameSaved);
    rowRetry_.cancel();
    if (frameRows_.waiting() > 0)
        rowRetry_ = environment_.clock->scheduleAfter(rowRetryDelay, actor_.executor(), [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->retryRows();
        });
}

void FrameRecorder::retryRows()
{
    if (store_ && frameRows_.waiting() > 0)
        rowsWritten(frameRows_.retry(store_->database()));
}

void FrameRecorder::captureFailed(const std::exception& error)
{
    ++captureFailures_;
    retryAfter_ = environment_.clock->bootTime() + retryDelay(captureFailures_);
    frameRecorderLog().error("캡처 실패(" + std::to_string(captureFailures_) + "회): " + error.what());
}

template <class Read> auto FrameRecorder::timedRead(Read&& read)
{
    const double began = environment_.clock->bootTime();
    auto result = read();
    readSeconds_ += environment_.clock->bootTime() - began;
    return result;
}

FrameRecorder::FrontJudgment FrameRecorder::frontWindow(const CaptureBlocklist& blocklist, bool readsTitle)
{
    const auto front = environment_.desktop->frontWindow();
    const auto appID = front ? front->appID : std::nullopt;
    std::optional<std::vector<std::string>> pageURLs;
    std::optional<FrontWindow> browserWindow;
    std::optional<std::string> unreadable;
    if (front && isBrowser(appID)) {
        FocusedWindowRead read;
        if (environment_.browsers && environment_.browsers->isTrusted()) {
            exposeTree(front->pid, appID);
            read = timedRead([&] { return environment_.browsers->focusedWindow(front->pid); });
        }
        if (read.window) {
            pageURLs = read.window->pageURLs;
            browserWindow = FrontWindow { front->pid, read.window->frame };
        }
        unreadable = whyUnreadable(read);
    }
    auto decision = CaptureDecision::front(appID, pageURLs, blocklist);
    if (decision.skipReason() != SkipReason::unreadableURL)
        unreadable.reset();
    else if (pageURLs)
        unreadable = whyNoWebPage(*pageURLs);
    auto title = readsTitle && front && decision.captured() ? front->title : std::nullopt;
    return { std::move(decision), browserWindow, std::move(title), front ? std::optional(front->isInDock) : std::nullopt,
        appID, std::move(unreadable) };
}

std::optional<std::string> FrameRecorder::whyUnreadable(const FocusedWindowRead& read) const
{
    if (!environment_.browsers)
        return "page addresses are not read here";
    if (read.readerFailure)
        return read.readerFailure;
    if (!read.window && !environment_.browsers->isTrusted())
        return "accessibility is switched off for the session";
    if (!read.window)
        return "the browser has no active window on the accessibility bus";
    if (read.window->problem)
        return describe(*read.window->problem);
    return std::nullopt;
}

void FrameRecorder::exposeTree(std::int32_t pid, const std::optional<std::string>& appID)
{
    if (Browsers::family(appID) != BrowserFamily::chromium || webAccessibilityPIDs_.contains(pid))
        return;
    if (timedRead([&] { return environment_.browsers->exposeTree(pid); }))
        webAccessibilityPIDs_.insert(pid);
}

void FrameRecorder::noteUnreadable(const FrontJudgment& front)
{
    if (unreadableRun_ && unreadableRun_->appID == front.appID) {
        ++unreadableRun_->ticks;
        return;
    }
    endUnreadableRun();
    unreadableRun_ = UnreadableRun { front.appID, 1 };
    frameRecorderLog().notice("No frames are recorded while " + named(front.appID)
        + " is in front: its page address cannot be read, as " + front.unreadable.value_or("it could not be read"));
}

void FrameRecorder::endUnreadableRun()
{
    if (!unreadableRun_)
        return;
    frameRecorderLog().notice(ticks(unreadableRun_->ticks) + " went unrecorded while the page address of "
        + named(unreadableRun_->appID) + " could not be read");
    unreadableRun_.reset();
}

void FrameRecorder::noteSkippedTicks(int skipped, double tookSeconds)
{
    if (unreadableRun_) {
        unreadableRun_->ticks += skipped;
        return;
    }
    frameRecorderLog().notice(ticks(skipped) + " went unrecorded while the tick before took " + durationText(tookSeconds)
        + " (" + durationText(readSeconds_) + " of it reading page addresses)");
}

std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>> FrameRecorder::browserWindows(
    const std::vector<DesktopWindow>& windows)
{
    std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>> result;
    auto* browsers = environment_.browsers.get();
    if (!browsers || !browsers->isTrusted())
        return result;
    std::set<std::int32_t> asked;
    for (const auto& window : windows) {
        if (window.pid == 0 || !isBrowser(window.appID) || !asked.insert(window.pid).second)
            continue;
        exposeTree(window.pid, window.appID);
        if (const auto found = timedRead([&] { return browsers->windows(window.pid); })) {
            auto& list = result[window.pid];
            for (const auto& accessible : *found)
                list.push_back({ accessible.frame, accessible.pageURLs });
        }
    }
    return result;
}

ContentFilter FrameRecorder::contentFilter(const std::vector<DesktopWindow>& windows, const DisplayMonitor& display,
    const FrontJudgment& front, const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>>& browserWindows,
    const CaptureBlocklist& blocklist)
{
    const auto onDisplay = [&](const DesktopWindow& window) {
        return window.isShown && intersects(window.frame, display.frame);
    };
    std::vector<BrowserScreenWindow> browserScreenWindows;
    for (const auto& window : windows)
        if (onDisplay(window) && isBrowser(window.appID))
            browserScreenWindows.push_back({ window.id, window.pid, window.appID, window.frame, window.isNormalLayer });
    const auto allowed = CaptureDecision::shownBrowserWindows(browserScreenWindows, browserWindows,
        front.browserWindow, blocklist);

    // Every blocked app, so that the menus of one that shows no window (from a tray icon) go too.
    ContentFilter filter { display, blocklist.appBundleIDs, {} };
    for (const auto& window : windows)
        if (window.appID && (blocklist.blocksApp(window.appID) || isBrowser(window.appID) || isOwnApp(window.appID)))
            filter.excludedAppIDs.insert(*window.appID);
    for (const auto& window : browserScreenWindows)
        if (allowed.contains(window.id))
            filter.exceptedWindows.insert(window.id);
    for (const auto& window : windows)
        if (onDisplay(window) && window.isNormalLayer && isOwnApp(window.appID) && !blocklist.blocksApp(window.appID))
            filter.exceptedWindows.insert(window.id);
    return filter;
}

FrameStore* FrameRecorder::openStore()
{
    if (store_)
        return store_.get();
    try {
        store_ = std::make_unique<FrameStore>(environment_.store);
    } catch (const std::exception& error) {
        // Tried again at each frame: said once, and told while it lasts.
        if (!std::exchange(storeUnavailable_, true))
            frameRecorderLog().error(std::string("기록 저장소를 열 수 없음: ") + error.what());
        report(RecordingProblem::storeUnavailable);
        return nullptr;
    }
    if (std::exchange(storeUnavailable_, false) && !outOfRoom_)
        report(std::nullopt);
    // What the helper left when it last ended, whenever the store first opens: at start, or at a
    // later frame when it was missing or could not be opened then.
    store_->recoverLastSegment();
    store_->deleteUnindexedSegments();
    store_->deleteOldSegments();
    // A segment with rows that wait is handed on once they are written.
    store_->onSegmentFinished = [this](const std::string& path) { frameRows_.segmentFinished(path); };
    return store_.get();
}

boost::asio::awaitable<void> FrameRecorder::finishSegment()
{
    if (store_)
        store_->finishSegment();
    sleepDelay_.reset();
    co_return;
}

std::optional<std::filesystem::space_info> FrameRecorder::space() const
{
    try {
        return environment_.store.space(environment_.store.supportDirectory);
    } catch (const std::exception&) {
        return std::nullopt; // no support folder yet, say: nothing tells against writing
    }
}

bool FrameRecorder::leavesReserve() const
{
    const auto room = space();
    return !room || room->available >= FrameStore::reserve(room->capacity);
}

boost::asio::awaitable<bool> FrameRecorder::hasRoom()
{
    const auto room = space();
    const auto reserve = room ? FrameStore::reserve(room->capacity) : 0;
    if (!outOfRoom_) {
        if (!room || room->available >= reserve)
            co_return true;
        co_await stopForRoom(std::to_string(room->available >> 10) + " KiB left");
        co_return false;
    }
    const bool waits = roomRetryAfter_ && environment_.clock->bootTime() < *roomRetryAfter_;
    if (waits || (room && room->available < 2 * reserve)) {
        report(RecordingProblem::diskFull);
        co_return false;
    }
    outOfRoom_ = false;
    roomRetryAfter_.reset();
    frameRecorderLog().notice("Recording resumes: the disk has room again");
    report(std::nullopt);
    co_return true;
}

boost::asio::awaitable<void> FrameRecorder::stopForRoom(const std::string& why)
{
    co_await finishSegment();
    const auto room = space();
    if (room && room->available >= 2 * FrameStore::reserve(room->capacity))
        roomRetryAfter_ = environment_.clock->bootTime() + retryDelay(++roomFailures_);
    else
        roomRetryAfter_.reset();
    if (!std::exchange(outOfRoom_, true))
        frameRecorderLog().error("Recording stops for want of room on the disk (" + why
            + "); what was recorded is kept, and recording resumes once there is room");
    report(RecordingProblem::diskFull);
}

boost::asio::awaitable<void> FrameRecorder::saveFailed(const std::string& why, bool forWantOfRoom)
{
    if (forWantOfRoom)
        co_await stopForRoom(why);
    else
        frameRecorderLog().error("프레임 저장 실패: " + why);
}

void FrameRecorder::report(std::optional<RecordingProblem> problem) const
{
    if (hooks_.problem)
        boost::asio::post(environment_.mainExecutor, [hook = hooks_.problem, problem] { hook(problem); });
}

boost::asio::awaitable<void> FrameRecorder::holdOffSleep()
{
    if (!environment_.sleepInhibitor || sleepDelay_.get() >= 0)
        co_return;
    try {
        sleepDelay_ = co_await environment_.sleepInhibitor->delaySleep("Finishing the open screen recording");
    } catch (const std::exception& error) {
        if (!std::exchange(loggedInhibitorFailure_, true))
            frameRecorderLog().error(std::string("Sleep cannot be held off while a segment is open: ") + error.what());
    }
}

} // namespace quorvel

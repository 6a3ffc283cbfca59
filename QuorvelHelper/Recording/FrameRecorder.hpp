#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "CapturePolicy/CaptureBlocklist.hpp"
#include "CapturePolicy/CaptureDecision.hpp"
#include "CapturePolicy/FrontDecision.hpp"
#include "CapturePolicy/RecordingProblem.hpp"
#include "Foundation/Actor.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/BrowserURLReader.hpp"
#include "Platform/X11/DesktopProbe.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Media/PixelImage.hpp"
#include "Platform/Media/PixelImagePool.hpp"
#include "Platform/X11/ScreenCapture.hpp"
#include "Platform/Session/SleepInhibitor.hpp"
#include "QuorvelHelper/Recording/FrameRowWriter.hpp"
#include "QuorvelHelper/Recording/FrameStore.hpp"
#include "QuorvelHelper/Recording/RecordingInterruption.hpp"

namespace quorvel {

class Clock;

// The helper's screen recorder. While recording is on it takes, once per capture interval, a
// screenshot of the monitor under the pointer, provided the capture policy allows the front
// window; appends it as one frame to the open segment, indexes it in the store, hands it to the
// quick judge and announces it. Segments rotate when the picture size changes or after 600 s,
// and close whenever capture stops. Capture failures back off for 60, 120, 300 and then 600 s.
// While a segment is open the recorder holds off system sleep, so that a sleep interruption can
// finish the segment first. When the disk has no room left (less than FrameStore::reserve, or a
// write failed for want of room) it finishes the segment with the frames written so far, stops
// capturing and says so, and resumes by itself once twice the reserve is free again. A store file
// that cannot be opened keeps it from recording as well: it says so, and tries again at each frame.
// A frame row the store refuses for a while (another program holds it, its disk is full) waits,
// with at most a segment's rows, and is written before the next as soon as the store takes it;
// meanwhile capturing goes on at the interval (FrameRowWriter).
// A tick whose front browser's page address cannot be read records nothing; the log says why when
// such ticks begin, and how many went unrecorded when they end for any reason (a page address
// read, recording stopped, the helper quitting). Ticks whose time came while a tick worked (a
// read that waited for the page-address reader, say) are counted too.
//
// An actor: every member runs on its own serial executor. Its base executor should allow
// blocking calls (the helper gives it a thread of its own, Runtime::threadExecutor): the desktop,
// the screenshot and the encoder block.
class FrameRecorder : public std::enable_shared_from_this<FrameRecorder> {
public:
    using Interruption = RecordingInterruption;

    // A captured frame as the quick judge receives it.
    struct Request {
        Date time;
        std::optional<std::string> bundleID;
        std::optional<bool> isInDock;
        std::optional<std::string> host; // the first of the page hosts
        std::optional<std::string> title;
        std::shared_ptr<const PixelImage> image;
        Date imageTime;
    };

    // The neighbours the recorder tells about its work; each may be empty.
    struct Hooks {
        // The quick judge's submit; called on the base executor, not awaited.
        std::function<void(Request)> submit;
        // A frame was saved: the open-context watcher's refresh and the relay's frameSaved;
        // called on the main executor.
        std::function<void()> frameSaved;
        // A complete segment was finished: the analysis; called on the base executor.
        std::function<void(const std::string& path)> segmentFinished;
        // What keeps the recorder from recording: told when it begins and at each tick while it
        // lasts, and none once it has passed; called on the main executor.
        std::function<void(std::optional<RecordingProblem>)> problem;
    };

    struct Environment {
        Executor executor; // the base of the actor's serial executor
        Executor mainExecutor;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<DesktopProbe> desktop;
        std::shared_ptr<ScreenCapture> screenCapture;
        std::shared_ptr<BrowserURLReader> browsers; // none: browser pages are never readable
        std::shared_ptr<SleepInhibitor> sleepInhibitor; // none: sleep is not held off
        FrameStore::Environment store;
    };

    // The front window at one moment, as the capture policy judges it.
    struct FrontJudgment {
        FrontDecision decision;
        std::optional<FrontWindow> browserWindow;
        std::optional<std::string> title;
        std::optional<bool> isInDock;
        std::optional<std::string> appID; // the front app's
        std::optional<std::string> unreadable; // why the front browser's page address could not be read
    };

    // Delay after the given number of consecutive capture failures.
    static double retryDelay(int failures);
    // Segments are closed once they have been open this long.
    static constexpr double segmentLength = 600;
    // Frame rows that wait for the store are tried again this long after the last try.
    static constexpr double rowRetryDelay = 5;
    // Capturing resumes this long after the last interruption ended.
    static constexpr double resumeDelay = 5;

    static std::shared_ptr<FrameRecorder> make(Environment environment, Hooks hooks);

    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Once at helper start: opens the store when its file exists, then starts the loop when
    // recording is on. Whenever the store first opens (at start, else at the first frame saved),
    // the last segment is recovered and segments without frames and old ones are deleted.
    boost::asio::awaitable<void> start();
    // Starts capturing unless it runs, is interrupted or is about to resume.
    boost::asio::awaitable<void> startLoop();
    // Stops capturing; the open segment is finished once the loop has ended.
    boost::asio::awaitable<void> stopLoop();
    // Stops capturing and returns once the open segment is finished; frame rows that wait for the
    // store are tried once more, and later again while they wait.
    boost::asio::awaitable<void> shutdown();
    // Before the helper quits: shuts down, and gives up the frame rows the store still refuses.
    boost::asio::awaitable<void> quit();
    boost::asio::awaitable<void> setInterruption(Interruption interruption, bool active);
    // For the analysis: after the pending store work, deletes analysed and old segments.
    boost::asio::awaitable<void> pruneOldSegments();
    // Whether the disk of the store and the recordings holds more than FrameStore::reserve; true
    // when that cannot be told. Any thread.
    bool leavesReserve() const;

    // The content filter of one screenshot of `display`: browsers, blocked apps and this
    // product's apps are left out, except the browser windows the policy allows and this
    // product's normal windows.
    static ContentFilter contentFilter(const std::vector<DesktopWindow>& windows, const DisplayMonitor& display,
        const FrontJudgment& front, const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>>& browserWindows,
        const CaptureBlocklist& blocklist);

    struct State {
        bool looping = false;
        bool resuming = false;
        std::set<Interruption> interruptions;
        int captureFailures = 0;
        bool holdsOffSleep = false;
        bool outOfRoom = false;
        std::size_t waitingRows = 0; // frame rows that wait for the store
    };
    boost::asio::awaitable<State> state();

private:
    FrameRecorder(Environment environment, Hooks hooks);

    void startLoopIsolated();
    void stopLoopIsolated();
    boost::asio::awaitable<void> shutdownIsolated();
    boost::asio::awaitable<void> setInterruptionIsolated(Interruption interruption, bool active);
    boost::asio::awaitable<void> runLoop(CancellationToken token);
    bool mayCapture();
    boost::asio::awaitable<void> captureFrame(CancellationToken token);
    boost::asio::awaitable<void> saveFrame(const FrontJudgment& before, const FrontJudgment& after,
        std::shared_ptr<const PixelImage> image, Date time, std::optional<std::int64_t> idleSeconds,
        CancellationToken token);
    // After a write of frame rows: a saved frame is announced, and rows that still wait are tried again later.
    void rowsWritten(const FrameRowWriter::Outcome& outcome);
    void retryRows();
    void captureFailed(const std::exception& error);
    FrontJudgment frontWindow(const CaptureBlocklist& blocklist, bool readsTitle);
    std::optional<std::string> whyUnreadable(const FocusedWindowRead& read) const;
    void exposeTree(std::int32_t pid, const std::optional<std::string>& appID);
    // A read of the accessibility bus, its time counted into readSeconds_ (defined where it is used).
    template <class Read> auto timedRead(Read&& read);
    void noteUnreadable(const FrontJudgment& front);
    void endUnreadableRun();
    void noteSkippedTicks(int skipped, double tookSeconds);
    std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>> browserWindows(
        const std::vector<DesktopWindow>& windows);
    FrameStore* openStore();
    boost::asio::awaitable<void> finishSegment();
    std::optional<std::filesystem::space_info> space() const;
    boost::asio::awaitable<bool> hasRoom();
    boost::asio::awaitable<void> stopForRoom(const std::string& why);
    boost::asio::awaitable<void> saveFailed(const std::string& why, bool forWantOfRoom);
    void report(std::optional<RecordingProblem> problem) const;
    boost::asio::awaitable<void> holdOffSleep();

    const Environment environment_;
    const Hooks hooks_;
    const Actor actor_;
    std::optional<Task<void>> loop_;
    std::optional<Task<void>> storeWork_;
    std::set<Interruption> interruptions_;
    BootTimer resumeTimer_;
    int captureFailures_ = 0;
    std::optional<double> retryAfter_; // boot time
    std::unique_ptr<FrameStore> store_;
    bool outOfRoom_ = false;
    bool storeUnavailable_ = false; // the last try to open the store failed
    // Stops for room in a row while the file system showed room (a quota used up, say): each
    // waits for the capture failures' delay before writing again.
    int roomFailures_ = 0;
    std::optional<double> roomRetryAfter_; // boot time
    FileDescriptor sleepDelay_;
    bool loggedInhibitorFailure_ = false;
    // Browsers of the Chromium family asked to build their page trees (see BrowserURLReader::exposeTree).
    std::set<std::int32_t> webAccessibilityPIDs_;
    // Ticks in a row that recorded nothing because the front browser's page address could not be
    // read, and the browser's app id: said, with the reason, when they begin, and counted when
    // they end.
    struct UnreadableRun {
        std::optional<std::string> appID;
        int ticks = 0;
    };
    std::optional<UnreadableRun> unreadableRun_;
    double readSeconds_ = 0; // spent reading the accessibility bus in this tick
    FrameRowWriter frameRows_;
    BootTimer rowRetry_;
    // Screenshots go into pictures that come back once the quick judge has taken their frame
    // through its lanes (it keeps only a JPEG and at times a gray copy): one waits for the next.
    PixelImagePool screenshots_ { 1 };
};

} // namespace quorvel

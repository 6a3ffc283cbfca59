#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Accessibility/BrowserURLReader.hpp"
#include "Platform/X11/DesktopProbe.hpp"
#include "Platform/X11/ScreenCapture.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "Platform/Session/SleepInhibitor.hpp"

namespace quorvel::test {

// A desktop whose answers the test sets. `onFrontWindow` runs after each front-window read,
// so a test can change the desktop in the middle of a capture.
class FakeDesktop final : public DesktopProbe {
public:
    FakeDesktop();

    ScreenRecordingAccess screenRecordingAccess() override { return { granted, granted ? "" : "denied" }; }
    std::optional<DesktopWindow> frontWindow() override;
    std::vector<DesktopWindow> windows() override { return windowList; }
    std::vector<DisplayMonitor> monitors() override { return monitorList; }
    std::optional<DisplayMonitor> monitorUnderPointer() override;
    std::optional<std::int64_t> secondsSinceLastInput() override { return idleSeconds; }
    bool isScreenLocked() override { return locked; }
    bool isScreenSaverActive() override { return screenSaver; }
    bool isDisplayAsleep() override { return displayAsleep; }

    // A shown normal window of the app, made the front window.
    void showFront(std::string appID, std::string title, std::int32_t pid = 100);

    bool granted = true;
    std::optional<DesktopWindow> front;
    std::vector<DesktopWindow> windowList;
    std::vector<DisplayMonitor> monitorList;
    std::size_t pointerMonitor = 0;
    std::optional<std::int64_t> idleSeconds = 3;
    bool locked = false;
    bool screenSaver = false;
    bool displayAsleep = false;
    std::function<void()> onFrontWindow;
    int frontReads = 0;
};

// Screenshots a tenth of the size the real capture makes, or failures.
class FakeScreenCapture final : public ScreenCapture {
public:
    void captureInto(const ContentFilter& filter, PixelImage& image) override;

    bool failing = false;
    std::vector<ContentFilter> filters;
};

// Accessibility windows the test sets: each focused-window read takes the next of `reads`, and
// `window` once they are used up.
class FakeBrowserReader final : public BrowserURLReader {
public:
    bool isTrusted() override { return trusted; }
    bool requestTrust() override { return trusted; }
    bool exposeTree(std::int32_t pid) override;
    FocusedWindowRead focusedWindow(std::int32_t pid) override;
    std::optional<std::vector<AccessibilityWindow>> windows(std::int32_t pid) override;

    bool trusted = true;
    bool exposes = true; // what exposeTree answers
    std::vector<std::int32_t> exposed; // the pids exposeTree was asked for, in order
    std::deque<FocusedWindowRead> reads;
    std::optional<AccessibilityWindow> window;
    std::function<void()> onRead; // runs at each focused-window read
};

// A sleep inhibitor whose delay lock is one end of a pipe: the test sees it released when the
// other end reads end-of-file.
class FakeSleepInhibitor final : public SleepInhibitor {
public:
    boost::asio::awaitable<FileDescriptor> delaySleep(std::string why) override;
    // Whether the last lock handed out is still held.
    bool isHeld() const;

    int taken = 0;

private:
    FileDescriptor readEnd_;
};

// The frames the segment reader decodes in a segment file.
std::int64_t framesIn(const std::string& segment);

// A file system that fills up after `framesLeft` more frames: the real segment writers it opens
// refuse the append after them as on a full disk, and their files keep what came before.
struct FillingDisk : std::enable_shared_from_this<FillingDisk> {
    int framesLeft = 0;
    bool isFull = false; // an append was refused
    SegmentWriterFactory writers();
    void makeRoom(int frames)
    {
        framesLeft = frames;
        isFull = false;
    }
};

} // namespace quorvel::test

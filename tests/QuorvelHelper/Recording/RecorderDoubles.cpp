#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include "Platform/Media/SegmentFrameReader.hpp"

namespace quorvel::test {

FakeDesktop::FakeDesktop()
{
    monitorList = { { 1, "DP-1", { 0, 0, 1920, 1080 } }, { 2, "DP-2", { 1920, 0, 1440, 900 } } };
}

std::optional<DesktopWindow> FakeDesktop::frontWindow()
{
    ++frontReads;
    auto window = front;
    if (onFrontWindow)
        onFrontWindow();
    return window;
}

std::optional<DisplayMonitor> FakeDesktop::monitorUnderPointer()
{
    if (monitorList.empty())
        return std::nullopt;
    return monitorList.at(std::min(pointerMonitor, monitorList.size() - 1));
}

void FakeDesktop::showFront(std::string appID, std::string title, std::int32_t pid)
{
    DesktopWindow window;
    window.id = static_cast<std::uint32_t>(pid) * 10;
    window.pid = pid;
    window.appID = std::move(appID);
    window.title = std::move(title);
    window.frame = { 100, 100, 800, 600 };
    window.outerFrame = window.frame;
    window.isNormalLayer = true;
    window.isShown = true;
    window.isInDock = true;
    front = window;
    windowList = { window };
}

bool FakeBrowserReader::exposeTree(std::int32_t pid)
{
    exposed.push_back(pid);
    return exposes;
}

FocusedWindowRead FakeBrowserReader::focusedWindow(std::int32_t)
{
    if (onRead)
        onRead();
    if (reads.empty())
        return { window };
    auto next = reads.front();
    reads.pop_front();
    return next;
}

std::optional<std::vector<AccessibilityWindow>> FakeBrowserReader::windows(std::int32_t)
{
    if (!window)
        return std::nullopt;
    return std::vector<AccessibilityWindow> { *window };
}

void FakeScreenCapture::captureInto(const ContentFilter& filter, PixelImage& image)
{
    filters.push_back(filter);
    if (failing)
        throw ScreenCaptureError("The X server refused the image");
    const auto size = ScreenshotSize::forDisplay(
        static_cast<int>(filter.display.frame.width), static_cast<int>(filter.display.frame.height));
    image = PixelImage(size.width / 10 + (size.width / 10) % 2, size.height / 10);
}

boost::asio::awaitable<FileDescriptor> FakeSleepInhibitor::delaySleep(std::string)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    readEnd_.reset(ends[0]);
    ++taken;
    co_return FileDescriptor(ends[1]);
}

bool FakeSleepInhibitor::isHeld() const
{
    if (readEnd_.get() < 0)
        return false;
    pollfd entry { readEnd_.get(), POLLIN, 0 };
    return ::poll(&entry, 1, 0) == 0;
}

std::int64_t framesIn(const std::string& segment)
{
    std::int64_t frames = 0;
    makeSegmentFrameReader()->readDecoded(segment, [&](std::int64_t, const DecodedFrame&) { return ++frames, true; });
    return frames;
}

namespace {

class FillingSegmentWriter final : public SegmentWriter {
public:
    FillingSegmentWriter(std::unique_ptr<SegmentWriter> real, std::shared_ptr<FillingDisk> disk)
        : real_(std::move(real))
        , disk_(std::move(disk))
    {
    }

    const std::filesystem::path& path() const override { return real_->path(); }
    int width() const override { return real_->width(); }
    int height() const override { return real_->height(); }
    Date startedAt() const override { return real_->startedAt(); }
    bool hasFailed() const override { return refused_ || real_->hasFailed(); }
    bool ranOutOfRoom() const override { return refused_ || real_->ranOutOfRoom(); }

    std::optional<std::int64_t> append(const PixelImage& image) override
    {
        if (refused_ || disk_->framesLeft <= 0) {
            refused_ = disk_->isFull = true;
            return std::nullopt;
        }
        --disk_->framesLeft;
        return real_->append(image);
    }

    bool finish() override { return real_->finish(); }

private:
    std::unique_ptr<SegmentWriter> real_;
    std::shared_ptr<FillingDisk> disk_;
    bool refused_ = false;
};

} // namespace

SegmentWriterFactory FillingDisk::writers()
{
    return [disk = shared_from_this()](const std::filesystem::path& path, int width, int height) -> std::unique_ptr<SegmentWriter> {
        return std::make_unique<FillingSegmentWriter>(openSegmentWriter(path, width, height), disk);
    };
}

} // namespace quorvel::test

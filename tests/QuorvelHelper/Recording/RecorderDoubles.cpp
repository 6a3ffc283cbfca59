#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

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

PixelImage FakeScreenCapture::capture(const ContentFilter& filter)
{
    filters.push_back(filter);
    if (failing)
        throw ScreenCaptureError("The X server refused the image");
    const auto size = ScreenshotSize::forDisplay(
        static_cast<int>(filter.display.frame.width), static_cast<int>(filter.display.frame.height));
    return PixelImage(size.width / 10 + (size.width / 10) % 2, size.height / 10);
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

} // namespace quorvel::test

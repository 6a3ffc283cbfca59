// A recorder of its own for the helper's tests: records the X display of $DISPLAY into the data
// folder given as its argument (settings in <data>/settings, segments in <data>/recordings)
// until SIGTERM, SIGINT or SIGHUP, which finish the open segment before it exits. Prints
// "recording" once the recorder has started.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Platform/Session/QuitSignals.hpp"
#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "QuorvelHelper/Recording/RecordingQuit.hpp"

using namespace quorvel;

int main(int argc, char** argv)
{
    applyPrivateUmask();
    if (argc != 2) {
        std::fputs("usage: quorvel-recorder-probe DATA-FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    auto& loop = MainExecutor::defaultContext();
    auto work = boost::asio::make_work_guard(loop);
    std::shared_ptr<FrameRecorder> recorder;
    std::shared_ptr<DeskReturnTracker> tracker;
    QuitSignals signals(MainExecutor::get(), [&](const QuitSignals::Received&) {
        boost::asio::co_spawn(
            MainExecutor::get(),
            [&]() -> boost::asio::awaitable<void> {
                co_await stopRecordingForQuit(*tracker, *recorder);
                work.reset();
                loop.stop();
            },
            boost::asio::detached);
    });

    UserDefaults::setStandard(std::make_shared<UserDefaults>(SettingsFolder::open(data / "settings"), "co.brenlow.quorvel"));
    auto& runtime = Runtime::shared();
    const auto desktop = std::make_shared<X11DesktopProbe>();
    const auto autoOff = FlowAutoOff::make({ runtime.clock(), MainExecutor::get(), NotificationCenter::shared(), nullptr, {} });
    tracker = DeskReturnTracker::make({ runtime.clock(), MainExecutor::get(), nullptr, desktop, autoOff }, {});
    tracker->start();
    recorder = FrameRecorder::make({ runtime.workerExecutor(), MainExecutor::get(), runtime.clock(), desktop,
                                       std::make_shared<X11ScreenCapture>(), nullptr,
                                       nullptr,
                                       { data, [](const std::string&) { return std::nullopt; }, openSegmentWriter,
                                           makeSegmentFrameReader(), runtime.clock(), true } },
        {});
    boost::asio::co_spawn(
        MainExecutor::get(),
        [&]() -> boost::asio::awaitable<void> {
            co_await recorder->start();
            std::puts("recording");
            std::fflush(stdout);
        },
        boost::asio::detached);
    loop.run();
    return 0;
}

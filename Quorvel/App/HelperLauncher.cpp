#include "Quorvel/App/HelperLauncher.hpp"

#include <unistd.h>

#include <exception>
#include <utility>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Processes/ProcessHandle.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

// A handle on a listed application's process, when it still runs its bundle's program.
std::optional<ProcessHandle> openApplication(const AppChannel::RunningApplication& application)
{
    const auto bundle = Bundle::at(application.bundleLocation);
    const auto program = bundle ? bundle->string("CFBundleExecutable") : std::nullopt;
    if (!program)
        return std::nullopt;
    return ProcessHandle::open(application.pid, bundle->executableFolder() / *program);
}

void requestTermination(const AppChannel::RunningApplication& application)
{
    if (const auto process = openApplication(application))
        process->terminate();
}

} // namespace

fs::path HelperLauncher::Installation::helperProgram() const
{
    return helperAppURL / "bin" / AppIdentity::helperProgram;
}

HelperLauncher::Installation HelperLauncher::Installation::current()
{
    return { AppChannel::baseIdentifier(), AppChannel::mainAppURL(), AppChannel::helperIdentifier(),
        AppChannel::helperAppURL(), AppChannel::helperAppName() };
}

std::shared_ptr<HelperLauncher> HelperLauncher::make(Environment environment)
{
    return std::shared_ptr<HelperLauncher>(new HelperLauncher(std::move(environment)));
}

std::shared_ptr<HelperLauncher> HelperLauncher::shared()
{
    static const std::shared_ptr<HelperLauncher> launcher = [] {
        auto installation = Installation::current();
        auto loginItemFile = AutostartEntry::fileFor(installation.helperIdentifier);
        return make({ std::move(installation), UserDefaults::standard(), currentBuildVersion(),
            [] {
                static X11DesktopProbe probe;
                return probe.screenRecordingAccess().granted;
            },
            ProcessLauncher::shared(), std::move(loginItemFile), Runtime::shared().clock(), MainExecutor::get(),
            NotificationCenter::shared() });
    }();
    return launcher;
}

HelperLauncher::HelperLauncher(Environment environment)
    : environment_(std::move(environment))
    , loginItem_(environment_.loginItemFile, environment_.installation.helperProgram(),
          environment_.installation.helperName)
    , logger_("helper")
{
}

AppChannel::RunningApplications HelperLauncher::runningHelpers() const
{
    return AppChannel::runningApplications(
        environment_.installation.helperIdentifier, environment_.installation.helperAppURL);
}

void HelperLauncher::start()
{
    const bool replacedBuild = terminateStaleHelpers();
    nextLaunchIsPlanned = replacedBuild || runningHelpers().here.empty();
    scheduleTick();
    ensureRunning();
}

bool HelperLauncher::terminateStaleHelpers()
{
    const auto helpers = runningHelpers();
    for (const auto& other : helpers.elsewhere)
        requestTermination(other);
    if (helpers.here.empty())
        return false;
    const auto recorded = environment_.standard->string(environment_.installation.helperBuildKey());
    if (recorded == environment_.currentBuild)
        return false;
    requestTermination(helpers.here.front());
    return true;
}

void HelperLauncher::scheduleTick()
{
    timer_ = environment_.clock->scheduleAfter(tickInterval, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->scheduleTick();
            self->ensureRunning();
        }
    });
}

void HelperLauncher::ensureRunning()
{
    if (expectsTermination)
        return;
    const auto helpers = runningHelpers();
    checkStaleScreenRecording(helpers);
    noteHelperSeen(helpers);
    // A helper of another copy is never joined by a second one.
    if (!helpers.here.empty() || !helpers.elsewhere.empty())
        return;
    const double now = environment_.clock->bootTime();
    if (launchedAt_ && now - *launchedAt_ < launchGrace)
        return;
    if (!nextLaunchIsPlanned) {
        const auto apps
            = AppChannel::runningApplications(environment_.installation.baseIdentifier, environment_.installation.mainAppURL);
        if (!apps.elsewhere.empty())
            return;
        if (!limiter_.allowLaunch(now)) {
            logger_.error("헬퍼가 짧은 사이에 반복해 종료되어 다시 실행하지 않음");
            stopWatchdog();
            return;
        }
    }
    nextLaunchIsPlanned = false;
    launchedAt_ = now;
    launch();
}

void HelperLauncher::launch()
{
    ProcessLaunch helper;
    helper.executable = environment_.installation.helperProgram();
    helper.newSession = true;
    // Where no journal takes its log, the helper's lines go where the app's go.
    helper.standardError = STDERR_FILENO;
    std::shared_ptr<LaunchedProcess> process;
    try {
        process = environment_.launcher->launch(helper);
    } catch (const std::exception& error) {
        logger_.error(std::string("헬퍼를 실행하지 못함: ") + error.what());
        return;
    }
    const std::string pid = std::to_string(process->pid());
    logger_.notice(std::exchange(helperRan_, true) ? "The helper is started again (pid " + pid + ")"
                                                   : "The helper is started (pid " + pid + ")");
    runningHelper_ = RunningHelper { process->pid(), true };
    // Its end, told by the wait on it: the exit status, or the signal that killed it.
    process->whenEnded([logger = logger_, pid](ProcessEnd end) {
        const std::string line = "The helper (pid " + pid + ") ended with " + end.description();
        if (end.exitCode == 0)
            logger.notice(line);
        else
            logger.error(line);
    });
}

void HelperLauncher::noteHelperSeen(const AppChannel::RunningApplications& helpers)
{
    if (!helpers.here.empty()) {
        helperRan_ = true;
        if (const pid_t pid = helpers.here.front().pid; !runningHelper_ || runningHelper_->pid != pid)
            runningHelper_ = RunningHelper { pid, false };
        return;
    }
    // The end of a helper this app started is told by its wait; of another, only that it came.
    if (runningHelper_ && !runningHelper_->startedHere)
        logger_.error("The helper (pid " + std::to_string(runningHelper_->pid)
            + "), which this app did not start, has ended; only the program that started it can tell how");
    runningHelper_.reset();
}

void HelperLauncher::checkStaleScreenRecording(const AppChannel::RunningApplications& helpers)
{
    const bool helperRunning = !helpers.here.empty();
    const bool restart = staleScreenRecording_.shouldRestart(helperRunning, environment_.appScreenRecordingGranted(),
        environment_.standard->boolean("helperScreenRecordingGranted"), environment_.clock->bootTime());
    if (!restart || !helperRunning)
        return;
    logger_.info("화면 기록 허용을 알아채지 못한 헬퍼를 다시 실행함");
    nextLaunchIsPlanned = true;
    requestTermination(helpers.here.front());
}

void HelperLauncher::stopWatchdog()
{
    timer_.cancel();
    isStopped_ = true;
    environment_.center->post(watchdogDidChangeNotification);
}

bool HelperLauncher::isHelperRunning() const
{
    return !runningHelpers().here.empty();
}

void HelperLauncher::launchNow()
{
    if (isStopped_) {
        restart();
        return;
    }
    nextLaunchIsPlanned = true;
    ensureRunning();
}

void HelperLauncher::restart()
{
    if (!isStopped_)
        return;
    isStopped_ = false;
    limiter_ = {};
    nextLaunchIsPlanned = true;
    environment_.center->post(watchdogDidChangeNotification);
    scheduleTick();
    ensureRunning();
}

boost::asio::awaitable<bool> HelperLauncher::quitHelper()
{
    const auto helpers = runningHelpers();
    if (helpers.here.empty())
        co_return true;
    const auto process = openApplication(helpers.here.front());
    if (!process)
        co_return runningHelpers().here.empty();
    process->terminate();
    for (int poll = 0; poll < quitPolls && !process->hasExited(); ++poll)
        co_await environment_.clock->sleep(quitPollInterval);
    co_return process->hasExited();
}

AutostartEntry::Status HelperLauncher::loginItemStatus() const
{
    return loginItem_.status();
}

bool HelperLauncher::setLoginItemEnabled(bool enabled)
{
    bool worked = true;
    try {
        if (enabled)
            loginItem_.enable();
        else
            loginItem_.disable();
    } catch (const std::exception&) {
        worked = false;
    }
    environment_.center->post(loginItemDidChangeNotification);
    return worked;
}

void HelperLauncher::autoRegisterLoginItem()
{
    auto& standard = *environment_.standard;
    if (standard.boolean("didTryLoginItemAutoRegistration") || !standard.boolean("recordingEnabled"))
        return;
    try {
        standard.set("didTryLoginItemAutoRegistration", SettingsValue(true));
    } catch (const SettingsError&) {
        return; // tried again at the next launch, rather than on every one
    }
    setLoginItemEnabled(true);
}

} // namespace quorvel

#include "AppSupport/ErrorReports/ErrorReporter.hpp"

#include <string>
#include <system_error>

#include "AccountCore/AccountClient.hpp"
#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ErrorReports/ErrorReportGate.hpp"
#include "AppSupport/ErrorReports/ReportGenerationState.hpp"
#include "ErrorReportCore/ErrorReportOptions.hpp"
#include "ErrorReportCore/ServerRequestTracer.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/ErrorReports/ErrorReportClient.hpp"
#include "Platform/ErrorReports/ErrorReportDsn.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/UserFolders.hpp"

namespace quorvel {
namespace {

const Log& errorReporterLog()
{
    static const Log log("reports");
    return log;
}

std::string infoText(const Json& info, const char* key)
{
    const auto found = info.find(key);
    return found != info.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

ErrorReporter& ErrorReporter::shared()
{
    static ErrorReporter reporter({
        .executor = MainExecutor::get(),
        .defaults = UserDefaults::standard(),
        .notifications = NotificationCenter::shared(),
        .network = HttpClient::shared(),
        .generations = &ReportGenerationState::shared(),
        .bundleIdentifier = AppChannel::bundleIdentifier(),
        .baseIdentifier = AppChannel::baseIdentifier(),
        .isHelper = AppChannel::isHelper(),
        .info = AppChannel::identity().info,
        .cacheHome = UserFolders::cacheHome(),
        .homeDirectory = UserFolders::home().string(),
    });
    return reporter;
}

ErrorReporter::ErrorReporter(Sources sources)
    : sources_(std::move(sources))
{
}

void ErrorReporter::start()
{
    AccountClient::setSharedTracer(std::make_shared<ServerRequestTracer>());
    apply();
    settingsObserver_ = sources_.notifications->addObserver(
        UserDefaults::didChangeNotification, sources_.executor, [this](const Notification&) { apply(); });
}

void ErrorReporter::apply()
{
    const Applied now { isReportingEnabled(*sources_.defaults),
        sources_.defaults->integer(ErrorReporting::offCountKey) };
    if (applied_ == now)
        return;
    applied_ = now;

    const auto configuration = ErrorReporting::configuration(
        ErrorReporting::channel(sources_.baseIdentifier), dsn(sources_.info), now.isOn);
    if (isRunning_ && !(configuration && runningOffCount_ == now.offCount))
        stopClient();
    if (!configuration) {
        std::error_code ignored;
        std::filesystem::remove_all(reportFolder(), ignored);
        return;
    }
    if (!isRunning_)
        startClient(*configuration, now.offCount);
}

void ErrorReporter::stopClient()
{
    isRunning_ = false;
    sources_.generations->raise();
    ErrorReportClient::close();
}

void ErrorReporter::startClient(const ErrorReporting::Configuration& configuration, std::int64_t offCount)
{
    const bool startedBefore = runningOffCount_.has_value();
    isRunning_ = true;
    runningOffCount_ = offCount;
    pruneReportFolder(offCount);

    auto options = ErrorReportOptions::make(configuration, reportFolder() / std::to_string(offCount),
        makeReportSession(offCount), startedBefore, sources_.homeDirectory,
        [defaults = sources_.defaults] { return isReportingEnabled(*defaults); });
    options.release = releaseName(sources_.info);
    options.tags["process"] = sources_.isHelper ? "helper" : "app";
    options.enableCrashHandler = true;
    options.enableUncaughtExceptionReporting = true;
    options.appHangExecutor = sources_.executor;
    try {
        ErrorReportClient::start(std::move(options));
    } catch (const std::exception& error) {
        errorReporterLog().error(std::string("Error reporting could not start: ") + error.what());
    }
}

void ErrorReporter::pruneReportFolder(std::int64_t offCount) const
{
    const std::string kept = std::to_string(offCount);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(reportFolder(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename() != kept) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

std::shared_ptr<HttpClient> ErrorReporter::makeReportSession(std::int64_t offCount) const
{
    const std::int64_t generation = sources_.generations->beginSession(offCount);
    return std::make_shared<ErrorReportGate>(
        ErrorReportGate::Sources { sources_.network, sources_.defaults, sources_.generations }, generation);
}

std::filesystem::path ErrorReporter::reportFolder() const
{
    return sources_.cacheHome / sources_.bundleIdentifier / reportsFolderName;
}

bool ErrorReporter::isReportingEnabled(const UserDefaults& defaults)
{
    const auto value = defaults.object(ErrorReporting::enabledKey);
    return !value || !value->is<bool>() || *value->getIf<bool>();
}

std::optional<std::string> ErrorReporter::dsn(const Json& info)
{
    const std::string text = infoText(info, dsnKey.data());
    try {
        ErrorReportDsn::parse(text);
        return text;
    } catch (const InvalidErrorReportDsn&) {
        return std::nullopt;
    }
}

std::string ErrorReporter::releaseName(const Json& info)
{
    return "quorvel-linux@" + infoText(info, "CFBundleShortVersionString") + "+" + infoText(info, "CFBundleVersion");
}

} // namespace quorvel

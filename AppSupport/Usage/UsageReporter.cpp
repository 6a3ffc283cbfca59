#include "AppSupport/Usage/UsageReporter.hpp"

#include <algorithm>

#include "AppSupport/AppChannel.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/OSRelease.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

std::optional<std::string> infoText(const Json& info, const char* key)
{
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// "24.04.1" gives "24.04", "12" gives "12".
std::string majorAndMinor(std::string_view version)
{
    const auto firstDot = version.find('.');
    if (firstDot == std::string_view::npos)
        return std::string(version);
    return std::string(version.substr(0, version.find('.', firstDot + 1)));
}

} // namespace

UsageReporter::Configuration UsageReporter::Configuration::make(
    std::string_view bundleIdentifier, const Json& info, std::string_view osRelease)
{
    constexpr std::string_view helperSuffix = ".helper";
    const bool isHelper = bundleIdentifier.ends_with(helperSuffix);
    const std::string_view base
        = isHelper ? bundleIdentifier.substr(0, bundleIdentifier.size() - helperSuffix.size()) : bundleIdentifier;

    Configuration configuration;
    if (auto key = infoText(info, "QuorvelPostHogKey"); key && !key->empty())
        configuration.apiKey = std::move(key);
    if (const auto hostText = infoText(info, "QuorvelPostHogHost")) {
        const auto host = Url::parse(*hostText);
        if (host && host->host() && (host->scheme() == "https" || host->scheme() == "http"))
            configuration.endpoint = UsageBatch::endpoint(*host);
    }
    configuration.common = {
        .platform = UsageBatch::Platform::linux,
        .channel = base.ends_with(".preview") ? UsageBatch::Channel::preview : UsageBatch::Channel::prod,
        .appVersion = infoText(info, "CFBundleShortVersionString").value_or(""),
        .build = infoText(info, "CFBundleVersion").value_or(""),
        .process = isHelper ? UsageBatch::Process::helper : UsageBatch::Process::app,
        .osVersion = majorAndMinor(OSRelease::field(osRelease, "VERSION_ID").value_or("")),
    };
    return configuration;
}

std::shared_ptr<UsageReporter> UsageReporter::make(Configuration configuration, Services services)
{
    std::shared_ptr<UsageReporter> reporter(new UsageReporter(std::move(configuration), std::move(services)));
    reporter->observeSettings();
    return reporter;
}

std::shared_ptr<UsageReporter> UsageReporter::shared()
{
    static const std::shared_ptr<UsageReporter> reporter = [] {
        const AppIdentity& identity = AppChannel::identity();
        return make(Configuration::make(identity.bundleIdentifier, identity.info, OSRelease::text()),
            Services {
                .executor = MainExecutor::get(),
                .clock = Runtime::shared().clock(),
                .http = HttpClient::shared(),
                .defaults = UserDefaults::standard(),
                .notifications = NotificationCenter::shared(),
                .installID = installIDFrom(&AppChannel::store),
            });
    }();
    return reporter;
}

UsageReporter::InstallIDSource UsageReporter::installIDFrom(std::function<std::shared_ptr<ContextStore>()> store)
{
    return [store = std::move(store)]() -> boost::asio::awaitable<std::optional<std::string>> {
        auto read = [store]() -> std::optional<std::string> {
            const auto opened = store();
            if (!opened)
                return std::nullopt;
            try {
                return opened->usageInstallID();
            } catch (const SQLiteConnection::Failure&) {
                return std::nullopt;
            }
        };
        co_return co_await runBlocking(std::move(read));
    };
}

UsageReporter::UsageReporter(Configuration configuration, Services services)
    : configuration_(std::move(configuration))
    , services_(std::move(services))
{
}

UsageReporter::~UsageReporter() { cancelFlush(); }

void UsageReporter::observeSettings()
{
    if (!services_.notifications)
        return;
    settingsObserver_ = services_.notifications->addObserver(UserDefaults::didChangeNotification,
        services_.executor, [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->settingsChanged();
        });
}

bool UsageReporter::isEnabled(const UserDefaults& defaults)
{
    const auto value = defaults.object(enabledKey);
    return !value || !value->is<bool>() || *value->getIf<bool>();
}

bool UsageReporter::isEnabled() const { return isEnabled(*services_.defaults); }

std::int64_t UsageReporter::currentOffCount() const { return services_.defaults->integer(offCountKey); }

void UsageReporter::track(UsageEvent event)
{
    if (!canSend())
        return;
    UsageBatch::Item item { std::move(event), services_.clock->now() };
    schedule(queue_.append(std::move(item), currentOffCount()));
}

void UsageReporter::trackClick(UsageEvent::Control control) { track(UsageEvent::ButtonClicked { control }); }

void UsageReporter::schedule(UsageQueue::Next next)
{
    switch (next) {
    case UsageQueue::Next::sendNow:
        sendBatch();
        break;
    case UsageQueue::Next::sendLater:
        armFlush();
        break;
    case UsageQueue::Next::idle:
        break;
    }
}

// An armed flush is never re-armed, so it comes at the latest 30 s after the event that armed it.
void UsageReporter::armFlush()
{
    if (flushTask_)
        return;
    flushTask_ = Task<void>::spawn(services_.executor,
        [weak = weak_from_this(), clock = services_.clock](CancellationToken token) -> boost::asio::awaitable<void> {
            co_await clock->sleep(flushDelay, token);
            const auto self = weak.lock();
            if (!self || token.isCancelled())
                co_return;
            self->flushTask_.reset();
            self->sendBatch();
        });
}

void UsageReporter::cancelFlush()
{
    if (flushTask_)
        flushTask_->cancel();
    flushTask_.reset();
}

void UsageReporter::sendBatch()
{
    cancelFlush();
    auto batch = queue_.takeBatch(canSend(), currentOffCount());
    if (!batch)
        return;
    // The task keeps the reporter until the batch is finished.
    Task<void>::spawn(services_.executor,
        [self = shared_from_this(), batch = std::move(*batch)](CancellationToken) mutable
        -> boost::asio::awaitable<void> {
            std::vector<UsageBatch::Item> items = batch.items;
            std::string apiKey = self->configuration_.apiKey.value_or("");
            const UsageBatch::Outcome outcome = co_await self->post(std::move(items), std::move(apiKey), batch.offCount);
            self->schedule(self->queue_.finish(std::move(batch), outcome, self->canSend(), self->currentOffCount()));
        });
}

// Switching reporting off sends nothing: the queue and the armed flush just go.
void UsageReporter::settingsChanged()
{
    if (queue_.reset(isEnabled(), currentOffCount()))
        cancelFlush();
}

boost::asio::awaitable<UsageBatch::Outcome> UsageReporter::post(
    std::vector<UsageBatch::Item> items, std::string apiKey, std::int64_t offCount)
{
    const auto self = shared_from_this();
    if (!installID_) {
        if (services_.installID)
            installID_ = co_await services_.installID();
        if (!installID_)
            co_return UsageBatch::Outcome::failed;
    }
    if (currentOffCount() != offCount || !canSend())
        co_return UsageBatch::Outcome::dropped;
    std::string body;
    try {
        body = UsageBatch::body(apiKey, *installID_, configuration_.common, items);
    } catch (const std::exception&) {
        co_return UsageBatch::Outcome::dropped;
    }
    co_return co_await UsageBatch::post(std::move(body), *configuration_.endpoint, services_.http);
}

boost::asio::awaitable<void> UsageReporter::flushBeforeExit()
{
    const auto self = shared_from_this();
    const std::shared_ptr<Clock> clock = services_.clock;
    const double deadline = clock->bootTime() + exitFlushLimit;
    int started = 0;
    while (clock->bootTime() < deadline) {
        if (!queue_.isSending) {
            if (queue_.items.empty() || started >= exitFlushBatches)
                co_return;
            sendBatch();
            ++started;
        }
        try {
            co_await clock->sleep(std::clamp(deadline - clock->bootTime(), 0.0, exitFlushPoll));
        } catch (const Cancelled&) {
        }
    }
}

} // namespace quorvel

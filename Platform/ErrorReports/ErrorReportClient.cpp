#include "Platform/ErrorReports/ErrorReportClient.hpp"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "Platform/ErrorReports/CrashRecorder.hpp"
#include "Platform/ErrorReports/ErrorReportEnvelope.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/ErrorReports/LoadedModules.hpp"

namespace quorvel {
namespace {

// Transactions waiting to be sent; more are dropped.
constexpr std::size_t transactionCapacity = 30;
// One upload may take this long, in seconds.
constexpr double uploadTimeout = 30;

const Log& errorReportClientLog()
{
    static const Log log("reports");
    return log;
}

struct ClientSlot {
    std::mutex mutex;
    std::shared_ptr<ErrorReportClient> client;
};

ClientSlot& clientSlot()
{
    static ClientSlot slot;
    return slot;
}

std::string randomHex(std::size_t bytes) { return hexString(randomBytes(bytes)); }

// A number in [0, 1).
double randomFraction()
{
    const Bytes bytes = randomBytes(sizeof(std::uint64_t));
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return static_cast<double>(value >> 11) / static_cast<double>(std::uint64_t(1) << 53);
}

// The report of a main thread that did not answer for `timeout`.
ErrorEvent hangEvent(std::chrono::milliseconds timeout, const std::vector<std::uintptr_t>& frames)
{
    const auto modules = LoadedModule::current();
    ErrorEvent event;
    event.level = ErrorEvent::Level::error;
    event.exceptions = std::vector<ErrorEvent::Exception> { {
        .type = "App Hanging",
        .value = "App hanging for at least " + std::to_string(timeout.count()) + " ms.",
        .mechanism = ErrorEvent::Mechanism { .type = "AppHang", .handled = true },
        .stackTrace = LoadedModule::stackTrace(frames, modules),
    } };
    event.debugImages = LoadedModule::debugImages(modules);
    return event;
}

} // namespace

void ErrorReportClient::start(ErrorReportClientOptions options)
{
    close();
    if (options.dsn.empty())
        return;
    auto dsn = ErrorReportDsn::parse(options.dsn);
    if (!options.uploadSession)
        throw std::invalid_argument("The error-report client needs an HTTP client to upload with");
    std::shared_ptr<ErrorReportClient> client(new ErrorReportClient(std::move(options), std::move(dsn)));
    {
        auto& slot = clientSlot();
        std::lock_guard lock(slot.mutex);
        slot.client = client;
    }
    const auto& started = client->options_;
    if (started.enableCrashHandler) {
        const auto record = started.cacheDirectory / CrashRecorder::fileName;
        if (auto crash = CrashRecorder::collect(record))
            client->capture(std::move(*crash));
        CrashRecorder::arm(record, started.enableUncaughtExceptionReporting, started.maskPath);
    }
    if (started.enableAppHangTracking && started.appHangExecutor) {
        const std::chrono::milliseconds timeout(static_cast<long long>(started.appHangTimeoutInterval * 1000));
        client->watchdog_ = std::make_unique<HangWatchdog>(*started.appHangExecutor, timeout,
            [weak = std::weak_ptr(client), timeout](std::vector<std::uintptr_t> frames) {
                if (const auto self = weak.lock())
                    self->capture(hangEvent(timeout, frames));
            });
    }
    client->wake();
}

void ErrorReportClient::close()
{
    std::shared_ptr<ErrorReportClient> client;
    {
        auto& slot = clientSlot();
        std::lock_guard lock(slot.mutex);
        client = std::move(slot.client);
    }
    if (client)
        client->shutDown();
}

std::shared_ptr<ErrorReportClient> ErrorReportClient::current()
{
    auto& slot = clientSlot();
    std::lock_guard lock(slot.mutex);
    return slot.client;
}

ErrorReportClient::ErrorReportClient(ErrorReportClientOptions options, ErrorReportDsn dsn)
    : options_(std::move(options))
    , dsn_(std::move(dsn))
    , queue_(options_.cacheDirectory)
    , executor_(makeSerialExecutor(Runtime::shared().workerExecutor()))
{
}

ErrorReportClient::~ErrorReportClient() { cancellation_.cancel(); }

std::optional<std::string> ErrorReportClient::capture(ErrorEvent event)
{
    if (!event.release)
        event.release = options_.release;
    if (!event.environment && !options_.environment.empty())
        event.environment = options_.environment;
    event.tags.insert(options_.tags.begin(), options_.tags.end());
    if (event.timestamp == Date())
        event.timestamp = Date::now();
    const std::optional<ErrorEvent> kept
        = options_.beforeSend ? options_.beforeSend(std::move(event)) : std::optional<ErrorEvent>(std::move(event));
    if (!kept)
        return std::nullopt;
    const std::string eventID = randomHex(16);
    try {
        queue_.add(ErrorReportEnvelope::make(eventID, "event", ErrorReportEnvelope::eventPayload(*kept, eventID)),
            eventID);
    } catch (const std::exception& error) {
        errorReportClientLog().error(std::string("Could not store an error report: ") + error.what());
        return std::nullopt;
    }
    wake();
    return eventID;
}

std::shared_ptr<ReportTransaction> ErrorReportClient::startTransaction(std::string name, std::string operation)
{
    ReportTransaction::Identity identity {
        .name = std::move(name),
        .operation = std::move(operation),
        .traceID = randomHex(16),
        .spanID = randomHex(8),
        .isSampled = randomFraction() < options_.tracesSampleRate,
    };
    // The values are the program's own (a checked key, release and environment names), none of
    // them holding the characters baggage escapes.
    identity.baggage = "sentry-trace_id=" + identity.traceID + ",sentry-public_key=" + dsn_.publicKey;
    if (!options_.environment.empty())
        identity.baggage += ",sentry-environment=" + options_.environment;
    if (options_.release)
        identity.baggage += ",sentry-release=" + *options_.release;
    identity.baggage += ",sentry-sample_rate=" + canonicalJson(Json(options_.tracesSampleRate));
    identity.baggage += identity.isSampled ? ",sentry-sampled=true" : ",sentry-sampled=false";
    return std::make_shared<ReportTransaction>(std::move(identity), weak_from_this());
}

void ErrorReportClient::send(const ReportTransaction& transaction, Date end, std::string_view status)
{
    const std::string eventID = randomHex(16);
    Json payload = transaction.payload(eventID, end, status);
    if (options_.release)
        payload["release"] = *options_.release;
    if (!options_.environment.empty())
        payload["environment"] = options_.environment;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || transactions_.size() >= transactionCapacity)
            return;
        transactions_.push_back(ErrorReportEnvelope::make(eventID, "transaction", payload));
    }
    wake();
}

bool ErrorReportClient::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return !sending_; });
}

void ErrorReportClient::wake()
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        if (sending_) {
            again_ = true;
            return;
        }
        sending_ = true;
    }
    Task<void>::spawn(executor_, [self = shared_from_this()](CancellationToken) { return self->sendQueued(); });
}

boost::asio::awaitable<void> ErrorReportClient::sendQueued()
{
    const auto token = cancellation_.token();
    for (;;) {
        bool reachable = true;
        for (const auto& file : queue_.files()) {
            const auto envelope = ErrorReportQueue::read(file);
            if (!envelope)
                continue;
            reachable = co_await post(*envelope);
            if (!reachable)
                break;
            queue_.remove(file);
        }
        std::deque<std::string> transactions;
        {
            std::lock_guard lock(mutex_);
            transactions.swap(transactions_);
        }
        for (auto& envelope : transactions) {
            if (!reachable || !co_await post(std::move(envelope)))
                break;
        }
        // After a failure the service is left alone until the next report or the next start.
        std::lock_guard lock(mutex_);
        if (!std::exchange(again_, false) || !reachable || closed_ || token.isCancelled()) {
            sending_ = false;
            idle_.notify_all();
            co_return;
        }
    }
}

boost::asio::awaitable<bool> ErrorReportClient::post(std::string envelope)
{
    const auto token = cancellation_.token();
    if (token.isCancelled())
        co_return false;
    HttpRequest request { .method = "POST", .url = dsn_.envelopeURL, .body = std::move(envelope) };
    request.headers.emplace_back("Content-Type", "application/x-sentry-envelope");
    request.headers.emplace_back("X-Sentry-Auth", dsn_.authHeader());
    try {
        const HttpResponse response = co_await options_.uploadSession->send(std::move(request), uploadTimeout, token);
        if (response.status >= 200 && response.status < 300)
            co_return true;
        if (response.status >= 400 && response.status < 500) {
            errorReportClientLog().error("The report service refused a report with status " + std::to_string(response.status));
            co_return true;
        }
        errorReportClientLog().error("The report service answered with status " + std::to_string(response.status)
            + "; reports stay queued");
    } catch (const Cancelled&) {
    } catch (const std::exception& error) {
        errorReportClientLog().error(std::string("Could not reach the report service; reports stay queued: ") + error.what());
    }
    co_return false;
}

void ErrorReportClient::shutDown()
{
    watchdog_.reset();
    if (options_.enableCrashHandler)
        CrashRecorder::disarm();
    if (options_.shutdownTimeInterval > 0)
        flush(std::chrono::milliseconds(static_cast<long long>(options_.shutdownTimeInterval * 1000)));
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        transactions_.clear();
    }
    cancellation_.cancel();
}

} // namespace quorvel

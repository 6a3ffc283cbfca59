#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/ErrorReports/ErrorReportClientOptions.hpp"
#include "Platform/ErrorReports/ErrorReportDsn.hpp"
#include "Platform/ErrorReports/ErrorReportQueue.hpp"
#include "Platform/ErrorReports/HangWatchdog.hpp"
#include "Platform/ErrorReports/ReportTransaction.hpp"

namespace quorvel {

// The process's error-reporting client. A captured report passes the options' before-send hook,
// is stored in the cache folder and sent to the data source name's envelope endpoint in the
// background: a report that was accepted, or refused with a 4xx answer, is deleted; one that met
// a transport failure or a server error waits for the next report or the next start. Closing
// stops sending at once (after the options' shutdown wait). As the options ask, a crash is
// recorded and reported at the next start, and a main thread that stops answering is reported
// as a hang. Transactions are sent the same way
// but never stored: one that cannot be sent is dropped.
//
//     ErrorReportClient::start(ErrorReportOptions::make(...));
//     if (auto client = ErrorReportClient::current())
//         client->capture(event);
//     ErrorReportClient::close();
class ErrorReportClient : public std::enable_shared_from_this<ErrorReportClient> {
public:
    // Starts the process's client in place of the one running; queued reports of an earlier run
    // are sent. Without a data source name no client runs. Throws InvalidErrorReportDsn, or
    // std::filesystem::filesystem_error when the cache folder cannot be made, std::invalid_argument
    // without an upload session.
    static void start(ErrorReportClientOptions options);
    // Stops the process's client; reports not sent stay queued.
    static void close();
    // The running client, or none.
    static std::shared_ptr<ErrorReportClient> current();

    ErrorReportClient(const ErrorReportClient&) = delete;
    ErrorReportClient& operator=(const ErrorReportClient&) = delete;
    ~ErrorReportClient();

    // Fills in release and environment, passes the report through the before-send hook and
    // queues what it returns. Returns the report's id, or none when the hook dropped it or it
    // could not be stored.
    std::optional<std::string> capture(ErrorEvent event);

    // A new transaction, sampled by the options' traces sample rate.
    std::shared_ptr<ReportTransaction> startTransaction(std::string name, std::string operation);

    // Waits until nothing is being sent; false when `timeout` passed first.
    bool flush(std::chrono::milliseconds timeout);

    const ErrorReportClientOptions& options() const { return options_; }
    const ErrorReportQueue& queue() const { return queue_; }

private:
    friend class ReportTransaction;

    ErrorReportClient(ErrorReportClientOptions options, ErrorReportDsn dsn);

    // Queues a finished, sampled transaction for sending.
    void send(const ReportTransaction& transaction, Date end, std::string_view status);
    // Starts a sending pass unless one runs; a running one goes round again.
    void wake();
    boost::asio::awaitable<void> sendQueued();
    // Sends one envelope; true when the service took it or refused it for good.
    boost::asio::awaitable<bool> post(std::string envelope);
    void shutDown();

    const ErrorReportClientOptions options_;
    const ErrorReportDsn dsn_;
    ErrorReportQueue queue_;
    Executor executor_;
    CancellationSource cancellation_;

    std::mutex mutex_;
    std::condition_variable idle_;
    bool sending_ = false;
    bool again_ = false;
    bool closed_ = false;
    std::deque<std::string> transactions_;
    std::unique_ptr<HangWatchdog> watchdog_;
};

} // namespace quorvel

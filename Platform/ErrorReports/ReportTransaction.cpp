#include "Platform/ErrorReports/ReportTransaction.hpp"

#include "Platform/ErrorReports/ErrorReportClient.hpp"

namespace quorvel {

ReportTransaction::ReportTransaction(Identity identity, std::weak_ptr<ErrorReportClient> client)
    : identity_(std::move(identity))
    , client_(std::move(client))
{
}

void ReportTransaction::setData(const std::string& key, Json value)
{
    std::lock_guard lock(mutex_);
    data_[key] = std::move(value);
}

std::string ReportTransaction::traceHeader() const
{
    return identity_.traceID + "-" + identity_.spanID + (identity_.isSampled ? "-1" : "-0");
}

void ReportTransaction::finish(std::string_view status)
{
    {
        std::lock_guard lock(mutex_);
        if (std::exchange(finished_, true))
            return;
    }
    if (!identity_.isSampled)
        return;
    if (const auto client = client_.lock())
        client->send(*this, Date::now(), status);
}

bool ReportTransaction::isFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

Json ReportTransaction::payload(const std::string& eventID, Date end, std::string_view status) const
{
    std::lock_guard lock(mutex_);
    return Json {
        { "type", "transaction" },
        { "event_id", eventID },
        { "platform", "native" },
        { "transaction", identity_.name },
        { "transaction_info", { { "source", "route" } } },
        { "start_timestamp", start_.secondsSince1970() },
        { "timestamp", end.secondsSince1970() },
        { "spans", Json::array() },
        { "contexts",
            { { "trace",
                { { "trace_id", identity_.traceID }, { "span_id", identity_.spanID }, { "op", identity_.operation },
                    { "status", status }, { "data", data_ } } } } },
    };
}

} // namespace quorvel

#include "ErrorReportCore/ServerRequestTracer.hpp"

#include "ErrorReportCore/SpanStatus.hpp"
#include "Platform/ErrorReports/ErrorReportClient.hpp"

namespace quorvel {

AccountRequestTrace ServerRequestTracer::trace(std::string_view method, std::string_view route)
{
    const auto client = ErrorReportClient::current();
    if (!client)
        return { {}, [](std::optional<int>) {} };
    auto span = client->startTransaction(std::string(method) + " " + std::string(route), "http.client");
    span->setData("http.request.method", std::string(method));
    AccountRequestTrace trace;
    trace.headers.emplace(ReportTransaction::traceHeaderName, span->traceHeader());
    if (!span->baggageHeader().empty())
        trace.headers.emplace(ReportTransaction::baggageHeaderName, span->baggageHeader());
    auto box = std::make_shared<ReportTransactionBox>(std::move(span));
    trace.finish = [box](std::optional<int> status) { finish(status, *box); };
    return trace;
}

void ServerRequestTracer::finish(std::optional<int> status, ReportTransactionBox& box)
{
    const auto span = box.take();
    if (!span)
        return;
    if (!status) {
        span->finish("unknown_error");
        return;
    }
    span->setData("http.response.status_code", *status);
    span->finish(spanStatus(*status));
}

} // namespace quorvel

#include "AppSupport/ErrorReports/ErrorReportGate.hpp"

#include <charconv>

#include "AppSupport/ErrorReports/ErrorReporter.hpp"
#include "AppSupport/ErrorReports/ReportGenerationState.hpp"
#include "ContextCore/Reporting/ErrorReporting.hpp"
#include "Foundation/Text.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

std::optional<std::string_view> headerValue(const HttpRequest& request, std::string_view name)
{
    for (const auto& [key, value] : request.headers) {
        if (caseInsensitiveEquals(key, name))
            return value;
    }
    return std::nullopt;
}

} // namespace

ErrorReportGate::ErrorReportGate(Sources sources, std::int64_t generation)
    : sources_(std::move(sources))
    , generation_(generation)
{
}

boost::asio::awaitable<HttpResponse> ErrorReportGate::send(HttpRequest request, double timeout, CancellationToken token)
{
    request.headers.emplace_back(generationHeader, std::to_string(generation_));
    if (shouldBlock(request, *sources_.defaults, *sources_.generations))
        throw Cancelled();
    co_return co_await sources_.network->send(std::move(request), timeout, std::move(token));
}

bool ErrorReportGate::shouldBlock(
    const HttpRequest& request, const UserDefaults& defaults, const ReportGenerationState& generations)
{
    const std::int64_t currentOffCount = defaults.integer(ErrorReporting::offCountKey);
    const auto header = headerValue(request, generationHeader);
    const auto requestGeneration = header ? readGeneration(*header) : std::nullopt;
    const auto state = generations.snapshot();
    return !ErrorReporter::isReportingEnabled(defaults) || !requestGeneration || *requestGeneration != state.generation
        || state.noSession || state.offCount != currentOffCount;
}

std::optional<std::int64_t> ErrorReportGate::readGeneration(std::string_view text)
{
    std::string_view digits = text;
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        digits = text;
    } else if (text.starts_with('-')) {
        digits = text.substr(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace quorvel

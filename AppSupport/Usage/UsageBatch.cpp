#include "AppSupport/Usage/UsageBatch.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {
namespace {

// The base identifier as a fixed text, in the helper too.
const Log& usageLog()
{
    static const Log log("usage");
    return log;
}

Json json(const UsageEvent::Value& value)
{
    return std::visit([](const auto& held) { return Json(held); }, value);
}

constexpr double postTimeout = 10;

} // namespace

UsageEvent::Properties UsageBatch::Common::properties() const
{
    return {
        { "platform", std::string(rawValue(platform)) },
        { "channel", std::string(rawValue(channel)) },
        { "app_version", appVersion },
        { "build", build },
        { "process", std::string(rawValue(process)) },
        { "os_version", osVersion },
        { "$geoip_disable", true },
    };
}

std::optional<Url> UsageBatch::endpoint(const Url& host) { return host.resolving("/batch/"); }

std::string UsageBatch::body(
    std::string_view apiKey, std::string_view distinctID, const Common& common, std::span<const Item> items)
{
    const UsageEvent::Properties commonProperties = common.properties();
    Json batch = Json::array();
    for (const Item& item : items) {
        UsageEvent::Properties properties = item.event.properties();
        for (const auto& [key, value] : commonProperties)
            properties.insert_or_assign(key, value);
        Json propertiesJson = Json::object();
        for (const auto& [key, value] : properties)
            propertiesJson[key] = json(value);
        batch.push_back(Json {
            { "event", std::string(item.event.name()) },
            { "distinct_id", std::string(distinctID) },
            { "properties", std::move(propertiesJson) },
            { "timestamp", iso8601MillisecondText(item.time) },
        });
    }
    return canonicalJson(Json { { "api_key", std::string(apiKey) }, { "batch", std::move(batch) } });
}

UsageBatch::Outcome UsageBatch::outcome(long status)
{
    if (status >= 200 && status <= 299)
        return Outcome::sent;
    if (status >= 400 && status <= 499 && status != 408 && status != 429)
        return Outcome::dropped;
    return Outcome::failed;
}

boost::asio::awaitable<UsageBatch::Outcome> UsageBatch::post(
    std::string body, Url endpoint, std::shared_ptr<HttpClient> client, CancellationToken token)
{
    HttpRequest request { .method = "POST", .url = endpoint.text(), .body = std::move(body) };
    request.headers.emplace_back("Content-Type", "application/json");
    long status = 0;
    try {
        status = (co_await client->send(std::move(request), postTimeout, token)).status;
    } catch (const HttpError& error) {
        usageLog().error(std::string("사용 이벤트 전송 실패: ") + error.what());
        co_return Outcome::failed;
    } catch (const Cancelled&) {
        co_return Outcome::failed;
    } catch (const std::exception& error) {
        usageLog().error(std::string("사용 이벤트 전송 실패: ") + error.what());
        co_return Outcome::failed;
    }
    const Outcome result = outcome(status);
    if (result == Outcome::dropped)
        usageLog().error("사용 이벤트를 받지 않음: HTTP " + std::to_string(status));
    else if (result == Outcome::failed)
        usageLog().error("사용 이벤트 전송 실패: HTTP " + std::to_string(status));
    co_return result;
}

} // namespace quorvel

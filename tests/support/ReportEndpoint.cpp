#include "tests/support/ReportEndpoint.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {

ReportEndpoint::ReportEndpoint(const std::filesystem::path& folder)
    : authority_(folder / "report-authority.pem")
    , server_(authority_.issue({ "127.0.0.1" }))
{
    server_.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::json(200, "{}"); });
}

std::string ReportEndpoint::dsn() const
{
    return std::string("https://") + publicKey + "@127.0.0.1:" + std::to_string(server_.port()) + "/" + project;
}

std::vector<ReportEndpoint::Envelope> ReportEndpoint::envelopes() const
{
    std::vector<Envelope> result;
    for (const auto& request : server_.requests()) {
        result.push_back(unpack(request.body));
        result.back().request = request;
    }
    return result;
}

bool ReportEndpoint::waitForEnvelopes(std::size_t count, std::chrono::milliseconds timeout) const
{
    return server_.waitForRequests(count, timeout);
}

ReportEndpoint::Envelope ReportEndpoint::unpack(const std::string& body)
{
    Envelope envelope;
    const auto headerEnd = body.find('\n');
    const auto itemEnd = headerEnd == std::string::npos ? std::string::npos : body.find('\n', headerEnd + 1);
    if (itemEnd == std::string::npos) {
        ADD_FAILURE() << "Not an envelope: " << body;
        return envelope;
    }
    envelope.header = parseJson(body.substr(0, headerEnd));
    const Json item = parseJson(body.substr(headerEnd + 1, itemEnd - headerEnd - 1));
    envelope.type = item.at("type").get<std::string>();
    const auto length = item.at("length").get<std::size_t>();
    const std::string payload = body.substr(itemEnd + 1, length);
    EXPECT_EQ(payload.size(), length);
    EXPECT_EQ(body.substr(itemEnd + 1 + length), "\n") << "An envelope holds one item";
    envelope.payload = parseJson(payload);
    return envelope;
}

} // namespace quorvel::test

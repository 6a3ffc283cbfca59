#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Json.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestCertificateAuthority.hpp"

namespace quorvel::test {

// An error-report service for tests: HTTPS on 127.0.0.1 with a test authority of its own, taking
// envelopes of one item at "/api/<project>/envelope/" and answering 200 unless a response is
// queued on server(). Every request is recorded and its envelope can be read back.
//
//     ReportEndpoint endpoint(folder);
//     options.dsn = endpoint.dsn();
//     options.uploadSession = std::make_shared<CurlHttpClient>(
//         CurlHttpClient::Options { endpoint.certificateAuthorities() });
//     endpoint.waitForEnvelopes(1);
//     EXPECT_EQ(endpoint.envelopes().at(0).type, "event");
class ReportEndpoint {
public:
    static constexpr const char* publicKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char* project = "42";

    struct Envelope {
        Json header;
        std::string type; // of its one item
        Json payload;
        LoopbackHttpServer::Request request;
    };

    // Writes the authority's certificate into `folder`.
    explicit ReportEndpoint(const std::filesystem::path& folder);

    // "https://<key>@127.0.0.1:<port>/<project>"
    std::string dsn() const;
    const std::filesystem::path& certificateAuthorities() const { return authority_.file(); }
    LoopbackHttpServer& server() { return server_; }

    // Every envelope received so far, in order; a body that is not one envelope of one item
    // fails the test.
    std::vector<Envelope> envelopes() const;
    bool waitForEnvelopes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The parts of one envelope.
    static Envelope unpack(const std::string& body);

private:
    TestCertificateAuthority authority_;
    LoopbackHttpServer server_;
};

} // namespace quorvel::test

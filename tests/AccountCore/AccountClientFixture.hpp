#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AccountCore/AccountClient.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A tracer that records what it was asked and how each request finished.
class RecordingTracer : public AccountRequestTracer {
public:
    explicit RecordingTracer(std::map<std::string, std::string> headers = {})
        : headers_(std::move(headers))
    {
    }

    AccountRequestTrace trace(std::string_view method, std::string_view route) override
    {
        std::lock_guard lock(mutex_);
        traced_.push_back(std::string(method) + " " + std::string(route));
        return { headers_, [this](std::optional<int> status) {
                    std::lock_guard lock(mutex_);
                    finished_.push_back(status);
                } };
    }

    std::vector<std::string> traced() const
    {
        std::lock_guard lock(mutex_);
        return traced_;
    }
    std::vector<std::optional<int>> finished() const
    {
        std::lock_guard lock(mutex_);
        return finished_;
    }

private:
    std::map<std::string, std::string> headers_;
    mutable std::mutex mutex_;
    std::vector<std::string> traced_;
    std::vector<std::optional<int>> finished_;
};

// A client of the fake account server over a real HTTP client that trusts the server's authority.
class AccountClientTest : public ::testing::Test {
protected:
    static constexpr const char* email = "kim@example.com";
    static constexpr const char* password = "correct horse";

    AccountClient makeClient(std::shared_ptr<AccountRequestTracer> tracer = nullptr, double timeout = 10) const
    {
        return AccountClient(*Url::parse(server.baseURL()), http, std::move(tracer), { .timeout = timeout });
    }

    template <class T> T run(boost::asio::awaitable<T> operation)
    {
        return blockOn(Runtime::shared().executor(), std::move(operation), std::chrono::seconds(30));
    }

    // The failure the operation ends with; fails the test for any other outcome.
    template <class T> std::optional<AccountFailure::Code> failureOf(boost::asio::awaitable<T> operation)
    {
        try {
            run(std::move(operation));
        } catch (const AccountFailure& failure) {
            return failure.code();
        }
        ADD_FAILURE() << "the operation did not fail";
        return std::nullopt;
    }

    FakeAccountServer::Request lastRequest() const
    {
        const auto requests = server.requests();
        if (requests.empty())
            throw std::runtime_error("the server read no request");
        return requests.back();
    }

    static Json bodyOf(const FakeAccountServer::Request& request) { return parseJson(request.body); }

    TemporaryDirectory folder;
    FakeAccountServer server { folder.path() };
    std::shared_ptr<HttpClient> http
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} });
    AccountClient client = makeClient();
};

} // namespace quorvel::test

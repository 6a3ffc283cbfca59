#include "Platform/Http/LoopbackRedirectListener.hpp"

#include <future>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

class LoopbackRedirectListenerTest : public testing::Test {
protected:
    HttpResponse get(const std::string& url)
    {
        return test::blockOn(Runtime::shared().executor(), http->send({ .url = url }, 10, {}), std::chrono::seconds(20));
    }
    bool refuses(std::uint16_t port)
    {
        try {
            get("http://127.0.0.1:" + std::to_string(port) + "/oauth2redirect");
        } catch (const HttpError& error) {
            return error.code() == HttpError::Code::transport;
        }
        return false;
    }

    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
};

TEST_F(LoopbackRedirectListenerTest, HandsOnTheFirstRedirectAndThenClosesItsPort)
{
    LoopbackRedirectListener listener;
    EXPECT_EQ(listener.redirectURI(), "http://127.0.0.1:" + std::to_string(listener.port()) + "/oauth2redirect");
    std::promise<std::string> received;
    listener.start([&received](std::string url) { received.set_value(std::move(url)); });

    // A connection opened ahead and left idle, as browsers do, holds up nothing.
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket idle(context);
    idle.connect({ boost::asio::ip::make_address_v4("127.0.0.1"), listener.port() });

    const std::string base = "http://127.0.0.1:" + std::to_string(listener.port());
    EXPECT_EQ(get(base + "/favicon.ico").status, 404);
    EXPECT_EQ(get(base + "/oauth2redirectx?state=s").status, 404);
    const HttpResponse answer = get(base + "/oauth2redirect?state=s%2B1&code=4%2F0A");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "text/plain; charset=utf-8");
    auto url = received.get_future();
    ASSERT_EQ(url.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(url.get(), base + "/oauth2redirect?state=s%2B1&code=4%2F0A");
    EXPECT_TRUE(refuses(listener.port()));
}

TEST_F(LoopbackRedirectListenerTest, ClosingEndsListeningAndHandsOnNothing)
{
    LoopbackRedirectListener listener;
    bool handedOn = false;
    listener.start([&handedOn](std::string) { handedOn = true; });
    EXPECT_EQ(get("http://127.0.0.1:" + std::to_string(listener.port()) + "/").status, 404); // listening
    test::blockOn(Runtime::shared().executor(), listener.close());
    EXPECT_TRUE(refuses(listener.port()));
    EXPECT_FALSE(handedOn);
}

} // namespace
} // namespace quorvel

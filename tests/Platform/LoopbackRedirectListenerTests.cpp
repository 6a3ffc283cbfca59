#include "Platform/LoopbackRedirectListener.hpp"

#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "Foundation/Runtime.hpp"
#include "Platform/CurlHttpClient.hpp"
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
    std::future<std::string> wait(LoopbackRedirectListener& listener, CancellationToken token = {})
    {
        return boost::asio::co_spawn(executor, listener.waitForRedirect(token), boost::asio::use_future);
    }

    Executor executor = makeSerialExecutor(Runtime::shared().executor());
    std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
};

TEST_F(LoopbackRedirectListenerTest, HandsOverTheRedirectAndThenClosesItsPort)
{
    LoopbackRedirectListener listener(executor);
    EXPECT_EQ(listener.redirectURI(), "http://127.0.0.1:" + std::to_string(listener.port()) + "/oauth2redirect");
    auto redirect = wait(listener);

    const std::string base = "http://127.0.0.1:" + std::to_string(listener.port());
    EXPECT_EQ(get(base + "/favicon.ico").status, 404);
    EXPECT_EQ(get(base + "/oauth2redirectx?state=s").status, 404);
    const HttpResponse answer = get(base + "/oauth2redirect?state=s%2B1&code=4%2F0A");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "text/plain; charset=utf-8");
    ASSERT_EQ(redirect.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(redirect.get(), base + "/oauth2redirect?state=s%2B1&code=4%2F0A");
    EXPECT_TRUE(refuses(listener.port()));
}

TEST_F(LoopbackRedirectListenerTest, CancellingEndsTheWaitAndClosesThePort)
{
    LoopbackRedirectListener listener(executor);
    CancellationSource cancel;
    auto redirect = wait(listener, cancel.token());
    EXPECT_EQ(get("http://127.0.0.1:" + std::to_string(listener.port()) + "/").status, 404); // waiting
    cancel.cancel();
    ASSERT_EQ(redirect.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_THROW(redirect.get(), Cancelled);
    EXPECT_TRUE(refuses(listener.port()));
}

} // namespace
} // namespace quorvel

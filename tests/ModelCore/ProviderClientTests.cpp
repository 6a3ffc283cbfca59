#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "Foundation/Runtime.hpp"
#include "ModelCore/ProviderClient.hpp"
#include "ModelCore/ReplyParsing.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

namespace quorvel {
namespace {

using test::LoopbackHttpServer;
using Code = ModelFailure::Code;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* answerText = R"({"ok":true})";

class ProviderClientTest : public ::testing::Test {
protected:
    ProviderEndpoint endpoint(ModelKind kind, std::optional<std::string> key = "sk-test") const
    {
        return { kind, *Url::parse(server.url("/v1/")), std::move(key) };
    }

    template <class T> T run(boost::asio::awaitable<T> coroutine)
    {
        return test::blockOn(Runtime::shared().executor(), std::move(coroutine), std::chrono::seconds(30));
    }

    ModelReply send(ModelKind kind, double timeout = 5, CancellationToken token = {})
    {
        const std::string model = kind == ModelKind::gemini ? "models/gemini-test" : "test-model";
        auto request = ModelRequest::make(model, std::nullopt, "Say ok.", R"({"type":"object"})", {}, std::nullopt);
        return run(client.send(std::move(request), endpoint(kind), timeout, token));
    }

    // The failure the call throws; fails the test when it throws none.
    ModelFailure failureOf(ModelKind kind, double timeout = 5)
    {
        try {
            send(kind, timeout);
        } catch (const ModelFailure& failure) {
            return failure;
        }
        ADD_FAILURE() << "the call threw no ModelFailure";
        return ModelFailure(Code::codexFailed);
    }

    std::vector<ModelInfo> list(ModelKind kind, double timeout = 5)
    {
        return run(client.listModels(endpoint(kind), timeout, {}));
    }

    ModelFailure listFailure(ModelKind kind, double timeout = 5)
    {
        try {
            list(kind, timeout);
        } catch (const ModelFailure& failure) {
            return failure;
        }
        ADD_FAILURE() << "the listing threw no ModelFailure";
        return ModelFailure(Code::codexFailed);
    }

    static std::vector<std::string> ids(const std::vector<ModelInfo>& models)
    {
        std::vector<std::string> result;
        for (const auto& model : models)
            result.push_back(model.id);
        return result;
    }

    LoopbackHttpServer server;
    ProviderClient client { std::make_shared<CurlHttpClient>(), Runtime::shared().clock() };
};

TEST_F(ProviderClientTest, AModelCallOfEachProviderGoesToItsPathWithItsHeadersAndReadsTheAnswer)
{
    struct Case {
        ModelKind kind;
        const char* path;
        std::vector<std::pair<const char*, const char*>> headers;
        std::vector<const char*> absentHeaders;
        std::string answer;
    };
    const std::vector<Case> cases {
        { ModelKind::openAI, "/v1/responses", { { "Authorization", "Bearer sk-test" } }, { "x-api-key" },
            R"({"status":"completed","output":[{"type":"message","content":[{"type":"output_text","text":"{\"ok\":true}"}]}],
                "usage":{"input_tokens":10,"input_tokens_details":{"cached_tokens":2},"output_tokens":5}})" },
        { ModelKind::anthropic, "/v1/messages", { { "x-api-key", "sk-test" }, { "anthropic-version", "2026-10-21" } },
            { "Authorization" },
            R"({"stop_reason":"end_turn","content":[{"type":"text","text":"{\"ok\":true}"}],
                "usage":{"input_tokens":10,"cache_read_input_tokens":2,"output_tokens":5}})" },
        { ModelKind::gemini, "/v1/models/gemini-test:generateContent", { { "x-goog-api-key", "sk-test" } },
            { "Authorization" },
            R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"{\"ok\":true}"}]}}],
                "usageMetadata":{"promptTokenCount":10,"candidatesTokenCount":5,"thoughtsTokenCount":1}})" },
        { ModelKind::openRouter, "/v1/chat/completions", { { "Authorization", "Bearer sk-test" } }, { "x-api-key" },
            R"({"choices":[{"message":{"content":"{\"ok\":true}"},"finish_reason":"stop"}],
                "usage":{"prompt_tokens":10,"completion_tokens":5}})" },
        { ModelKind::compatible, "/v1/chat/completions", { { "Authorization", "Bearer sk-test" } }, { "x-api-key" },
            R"({"choices":[{"message":{"content":"{\"ok\":true}"},"finish_reason":"stop"}]})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.kind)));
        server.enqueue(LoopbackHttpServer::Response::json(200, c.answer));
        const auto before = server.requestCount();
        const auto reply = send(c.kind);

        ASSERT_TRUE(std::holds_alternative<Bytes>(reply.output));
        EXPECT_EQ(textOf(std::get<Bytes>(reply.output)), answerText);
        EXPECT_EQ(reply.usage, ReplyParsing::usage(byteView(c.answer), c.kind));
        EXPECT_EQ(reply.usage.has_value(), c.kind != ModelKind::compatible);

        const auto request = server.requests().at(before);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, c.path);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        for (const auto& [name, value] : c.headers)
            EXPECT_EQ(request.header(name), value) << name;
        for (const auto* name : c.absentHeaders)
            EXPECT_FALSE(request.header(name)) << name;
        EXPECT_NO_THROW(parseJson(request.body));
    }
}

TEST_F(ProviderClientTest, AnAnthropicRequestWithoutKeyStillCarriesTheVersion)
{
    server.enqueue(LoopbackHttpServer::Response::json(200, R"({"data":[]})"));
    run(client.listModels(endpoint(ModelKind::anthropic, std::nullopt), 5, {}));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("anthropic-version"), "2026-10-21");
    EXPECT_FALSE(request.header("x-api-key"));
    EXPECT_FALSE(request.header("Authorization"));
}

TEST_F(ProviderClientTest, StatusesBecomeTheirFailures)
{
    const auto keyInvalid = R"({"error":{"code":400,"message":"API key not valid.",
        "details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"API_KEY_INVALID"}]}})";
    const std::vector<std::pair<LoopbackHttpServer::Response, ModelFailure>> cases {
        { LoopbackHttpServer::Response::redirect(
              302, server.url("/elsewhere"), R"({"error":{"message":"moved away"}})"),
            ModelFailure::rejected(LocalizedText::verbatim("moved away")) },
        { LoopbackHttpServer::Response::json(400, keyInvalid), ModelFailure(Code::keyRejected) },
        { LoopbackHttpServer::Response::json(400, R"({"error":{"message":"bad schema"}})"),
            ModelFailure::rejected(LocalizedText::verbatim("bad schema")) },
        { LoopbackHttpServer::Response::json(401, "{}"), ModelFailure(Code::keyRejected) },
        { LoopbackHttpServer::Response::json(429, "{}"), ModelFailure(Code::rateLimited) },
        { LoopbackHttpServer::Response::json(503, "{}"), ModelFailure(Code::serverError) },
    };
    for (const auto& [response, expected] : cases) {
        server.enqueue(response);
        const auto failure = failureOf(ModelKind::gemini);
        EXPECT_EQ(failure, expected) << response.status << " gave " << failure.what();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), cases.size()); // the redirect was not followed
}

TEST_F(ProviderClientTest, AnAnswerTricklingPastTheTimeoutTimesOutAtTheTimeout)
{
    auto slow = LoopbackHttpServer::Response::json(200, std::string(400, ' ') + "{}");
    slow.trickleInterval = std::chrono::milliseconds(40);
    server.enqueue(slow);
    const auto start = SteadyClock::now();
    EXPECT_EQ(failureOf(ModelKind::openAI, 0.8), ModelFailure(Code::timedOut));
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(750));
    EXPECT_LT(elapsed, std::chrono::seconds(4)); // the whole answer takes sixteen
}

TEST_F(ProviderClientTest, TransportFailuresAreUnreachableAndCancellingIsNoFailure)
{
    const auto closed = [] {
        LoopbackHttpServer gone;
        return gone.url("/v1");
    }();
    auto request = ModelRequest::make("m", std::nullopt, "p", R"({"type":"object"})", {}, std::nullopt);
    const ProviderEndpoint nowhere { ModelKind::openAI, *Url::parse(closed), "k" };
    try {
        run(client.send(request, nowhere, 5, {}));
        ADD_FAILURE() << "no failure";
    } catch (const ModelFailure& failure) {
        EXPECT_EQ(failure, ModelFailure(Code::unreachable));
    }

    server.enqueue(LoopbackHttpServer::Response::hanging());
    CancellationSource source;
    std::thread canceller([&] {
        server.waitForRequests(1);
        source.cancel();
    });
    EXPECT_THROW(send(ModelKind::openAI, 20, source.token()), Cancelled);
    canceller.join();
}

// An HTTP layer that fails before any exchange, as libcurl does when it cannot be set up.
class FailingHttpClient : public HttpClient {
public:
    explicit FailingHttpClient(std::exception_ptr failure)
        : failure_(std::move(failure))
    {
    }

    boost::asio::awaitable<HttpResponse> send(HttpRequest, double, CancellationToken) override
    {
        std::rethrow_exception(failure_);
        co_return HttpResponse {};
    }

private:
    std::exception_ptr failure_;
};

TEST_F(ProviderClientTest, EveryFailureOfTheHttpLayerIsUnreachable)
{
    const std::exception_ptr failures[] = {
        std::make_exception_ptr(std::runtime_error("libcurl could not make a multi handle")),
        std::make_exception_ptr(std::bad_alloc()),
        std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::too_many_files_open))),
        std::make_exception_ptr(HttpError(HttpError::Code::invalidURL, "no address")),
    };
    for (const auto& failure : failures) {
        const ProviderClient failing { std::make_shared<FailingHttpClient>(failure), Runtime::shared().clock() };
        auto request = ProviderRequest::make(endpoint(ModelKind::openAI), "models", std::nullopt);
        try {
            run(failing.fetch(std::move(request), 5, {}));
            ADD_FAILURE() << "no failure";
        } catch (const ModelFailure& thrown) {
            EXPECT_EQ(thrown, ModelFailure(Code::unreachable));
        }
    }
    const ProviderClient cancelled { std::make_shared<FailingHttpClient>(std::make_exception_ptr(Cancelled())),
        Runtime::shared().clock() };
    EXPECT_THROW(run(cancelled.fetch(ProviderRequest::make(endpoint(ModelKind::openAI), "models", std::nullopt), 5, {})),
        Cancelled);
}

TEST_F(ProviderClientTest, FailuresInsideAnAcceptedAnswerTravelInTheReplyWithTheUsage)
{
    const auto usage = R"("usage":{"prompt_tokens":7,"completion_tokens":3})";
    for (const std::string content : { "Sure! Here is what you asked for.", "42" }) {
        const auto body
            = R"({"choices":[{"message":{"content":")" + content + R"("},"finish_reason":"stop"}],)" + usage + "}";
        server.enqueue(LoopbackHttpServer::Response::json(200, body));
        const auto reply = send(ModelKind::openRouter);
        ASSERT_TRUE(std::holds_alternative<ModelFailure>(reply.output)) << content;
        EXPECT_EQ(std::get<ModelFailure>(reply.output), ModelFailure(Code::malformedResponse));
        EXPECT_EQ(reply.usage, (TokenUsage { 7, 0, 3 }));
    }
}

TEST_F(ProviderClientTest, OneListPageSortedByID)
{
    server.enqueue(
        LoopbackHttpServer::Response::json(200, R"({"object":"list","data":[{"id":"b"},{"id":"a"},{"id":"B"}]})"));
    EXPECT_EQ(ids(list(ModelKind::openAI)), (std::vector<std::string> { "B", "a", "b" }));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/models");
    EXPECT_FALSE(request.header("Content-Type"));
}

TEST_F(ProviderClientTest, AnthropicPagesFollowTheEncodedCursorAndStopWhenItRepeats)
{
    server.enqueue(
        LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"zeta"}],"has_more":true,"last_id":"a+b/c"})"));
    server.enqueue(
        LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"alpha"}],"has_more":true,"last_id":"a+b/c"})"));
    EXPECT_EQ(ids(list(ModelKind::anthropic)), (std::vector<std::string> { "zeta", "alpha" }));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/models?limit=1000");
    EXPECT_EQ(requests[1].target, "/v1/models?limit=1000&after_id=a%2Bb%2Fc");
}

TEST_F(ProviderClientTest, GeminiPagesStopWhenTheTokenRepeats)
{
    const auto page = [](const char* name, const char* token) {
        return LoopbackHttpServer::Response::json(200,
            std::string(R"({"models":[{"name":"models/)") + name
                + R"(","supportedGenerationMethods":["generateContent"]}],"nextPageToken":")" + token + R"("})");
    };
    server.enqueue(page("z", "t1"));
    server.enqueue(page("a", "t1"));
    EXPECT_EQ(ids(list(ModelKind::gemini)), (std::vector<std::string> { "models/z", "models/a" }));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/v1/models?pageSize=1000&pageToken=t1");
}

TEST_F(ProviderClientTest, OpenRouterFullPagesAskForTheNextOffset)
{
    std::string full = R"({"data":[)";
    for (int index = 0; index < 1000; ++index)
        full += (index ? "," : "") + std::string(R"({"id":"m)") + std::to_string(1000 + index) + R"("})";
    full += "]}";
    server.enqueue(LoopbackHttpServer::Response::json(200, full));
    server.enqueue(LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"c"},{"id":"a"},{"id":"b"}]})"));

    const auto models = list(ModelKind::openRouter);
    ASSERT_EQ(models.size(), 1003u);
    EXPECT_EQ(models.front().id, "a");
    EXPECT_EQ(models.back().id, "m1999");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/models/user?limit=1000");
    EXPECT_EQ(requests[1].target, "/v1/models/user?limit=1000&offset=1000");
}

TEST_F(ProviderClientTest, AllPagesShareOneDeadline)
{
    auto first = LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"a"}],"has_more":true,"last_id":"a"})");
    first.delay = std::chrono::milliseconds(1500);
    server.enqueue(first);
    server.enqueue(LoopbackHttpServer::Response::hanging());

    const auto start = SteadyClock::now();
    EXPECT_EQ(listFailure(ModelKind::anthropic, 2.0), ModelFailure(Code::timedOut));
    const auto elapsed = SteadyClock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1950));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3200)); // a deadline for each page would end at 3.5 s
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ProviderClientTest, ListingCodexFailsWithoutARequest)
{
    EXPECT_EQ(listFailure(ModelKind::codex), ModelFailure(Code::malformedResponse));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ProviderClientTest, AnUndecodablePageFailsTheListing)
{
    server.enqueue(LoopbackHttpServer::Response::json(200, R"({"data":"none"})"));
    EXPECT_EQ(listFailure(ModelKind::compatible), ModelFailure(Code::malformedResponse));
}

} // namespace
} // namespace quorvel

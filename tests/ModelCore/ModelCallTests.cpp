#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <future>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/ModelCore/GatewayFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using Code = ModelFailure::Code;

constexpr const char* anyObjectSchema = R"({"type":"object"})";

// An OpenAI-compatible server's answer carrying `content` as the message.
LoopbackHttpServer::Response chatAnswer(const std::string& content)
{
    Json body = { { "choices", Json::array({ { { "message", { { "content", content } } }, { "finish_reason", "stop" } } }) },
        { "usage", { { "prompt_tokens", 12 }, { "completion_tokens", 3 } } } };
    return LoopbackHttpServer::Response::json(200, body.dump());
}

LoopbackHttpServer::Response modelList()
{
    return LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"test-model"}]})");
}

// The gateway of the helper over a compatible server on the loopback interface, recording usage
// rows into a store file. Waits between tries run on a virtual clock; the HTTP calls on the real one.
class ModelCallTest : public test::GatewayTest {
protected:
    ModelCallTest()
    {
        clock = virtualClock;
        usage = ModelUsageStore::open(folder / "quorvel.sqlite", { main, nullptr });
        answerLimits.idleTimeout = 1;
    }

    // A compatible server connection with a key, known to be connected, assigned to the rules.
    Uuid connect(const std::vector<std::string>& rules, std::optional<ConnectionStatus> status = ConnectionStatus::connected)
    {
        return onMain([&] {
            const Uuid id = *connections->add(
                ModelKind::compatible, "Local", Url::parse(server.url("/v1")), std::string("sk-local"));
            if (status)
                connections->setStatus(*status, id);
            for (const auto& rule : rules)
                connections->assign(ModelInfo { "test-model", "Test", {} }, id, rule);
            return id;
        });
    }

    Task<RuleAnswer> ask(std::string rule, ModelTask task, std::vector<RuleAction> actions = {})
    {
        return Task<RuleAnswer>::spawn(
            Runtime::shared().executor(), [this, rule, task, actions](CancellationToken token) {
                return gateway->answer(rule, task, "Answer.", "The input.", anyObjectSchema, {}, actions, token);
            });
    }

    // Lets the call reach its wait, then moves the clock `seconds` ahead.
    void passWait(double seconds)
    {
        ASSERT_TRUE(test::waitUntil([&] { return virtualClock->pendingTimerCount() == 1; }));
        virtualClock->advance(seconds);
    }

    std::vector<std::int64_t> succeededColumn()
    {
        SQLiteConnection db(folder / "quorvel.sqlite");
        return db.query("SELECT succeeded FROM model_calls ORDER BY id", {},
            [](const SQLiteConnection::Row& row) { return row.int64(0); });
    }

    std::optional<ModelFailure> failure(const std::string& rule)
    {
        return onMain([&]() -> std::optional<ModelFailure> {
            const auto found = connections->failures().find(rule);
            return found == connections->failures().end() ? std::nullopt : std::optional(found->second);
        });
    }

    template <class T> static std::exception_ptr errorOf(const Task<T>& task)
    {
        try {
            test::blockOn(Runtime::shared().executor(), task.result(), std::chrono::seconds(30));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<VirtualClock> virtualClock = std::make_shared<VirtualClock>();
};

TEST_F(ModelCallTest, ServerErrorsAreTriedAgainAfterThirtyAndOneHundredTwentySeconds)
{
    connect({ "link" });
    onMain([&] {
        connections->setFailure(ModelFailure(Code::timedOut), "link");
        return true;
    });
    server.enqueue(LoopbackHttpServer::Response::json(503, "{}"));
    server.enqueue(LoopbackHttpServer::Response::json(503, "{}"));
    server.enqueue(chatAnswer(R"({"close":[]})"));
    test::LogRecorder log;

    const auto call = ask("link", ModelTask::link);
    passWait(29.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 1u) << "the first wait is 30 s";
    virtualClock->advance(0.5);
    ASSERT_TRUE(server.waitForRequests(2));
    passWait(119.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 2u) << "the second wait is 120 s";
    virtualClock->advance(0.5);

    const auto answer = test::blockOn(Runtime::shared().executor(), call.result());
    EXPECT_TRUE(answer.answered.contains(RuleAction::close));
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0, 0, 1 }));
    EXPECT_EQ(failure("link"), std::nullopt);
    EXPECT_EQ(log.messagesContaining("link 호출 실패(1회)").size(), 1u);
    EXPECT_EQ(log.messagesContaining("link 호출 실패(2회)").size(), 1u);
    const auto sent = parseJson(server.requests().at(0).body);
    EXPECT_EQ(sent["model"], "test-model");
}

TEST_F(ModelCallTest, AnAnswerWithoutARequestedActionIsMalformedAndTriedAgain)
{
    connect({ "consolidate" });
    server.enqueue(chatAnswer(R"({"merge":[]})"));
    server.enqueue(chatAnswer("not json"));
    server.enqueue(chatAnswer(R"({"merge":[],"close":[]})"));

    const auto call = ask("consolidate", ModelTask::consolidate, { RuleAction::merge, RuleAction::close });
    passWait(30);
    passWait(120);
    const auto answer = test::blockOn(Runtime::shared().executor(), call.result());
    EXPECT_EQ(answer.answered, (std::set<RuleAction> { RuleAction::merge, RuleAction::close }));
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0, 0, 1 }));
}

TEST_F(ModelCallTest, AQuickCallIsTriedOnceAndItsFailureKept)
{
    connect({ "quick" });
    server.enqueue(LoopbackHttpServer::Response::json(429, "{}"));
    const auto call = ask("quick", ModelTask::quick);
    try {
        std::rethrow_exception(errorOf(call));
    } catch (const ModelFailure& thrown) {
        EXPECT_EQ(thrown.code(), Code::rateLimited);
    }
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0 }));
    EXPECT_EQ(failure("quick"), ModelFailure(Code::rateLimited));
    EXPECT_EQ(virtualClock->pendingTimerCount(), 0u);
}

// A server that answers far more than any answer, or stalls halfway through its answer, neither
// fills the memory nor holds the call until its time limit (120 s for the quick task): each is a
// failure of its own kind, recorded like any other; the answer too large is unreadable, and the
// log says which limit it passed.
TEST_F(ModelCallTest, AnAnswerTooLargeOrStalledFailsTheCallWithItsUsageRow)
{
    connect({ "quick" });
    auto huge = chatAnswer(R"({"text":")" + std::string(20 * 1024 * 1024, 'x') + R"("})");
    server.enqueue(huge);
    auto stalled = chatAnswer(R"({"close":[]})");
    stalled.trickleInterval = std::chrono::seconds(60); // the headers, then silence
    server.enqueue(stalled);

    const test::LogRecorder log;
    for (const auto& expected : { ModelFailure::tooLarge(8 * 1024 * 1024), ModelFailure(Code::timedOut) }) {
        const auto start = std::chrono::steady_clock::now();
        const auto call = ask("quick", ModelTask::quick);
        try {
            std::rethrow_exception(errorOf(call));
        } catch (const ModelFailure& thrown) {
            EXPECT_EQ(thrown, expected);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(failure("quick"), expected);
    }
    EXPECT_EQ(failure("quick")->code(), Code::timedOut);
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0, 0 }));
    const auto tooLarge = ModelFailure::tooLarge(8 * 1024 * 1024).message();
    EXPECT_EQ(tooLarge,
        LocalizedText::key("modelFailureMalformedResponseDetail",
            { LocalizedText::key("modelAnswerLargerThan", { LocalizedText::verbatim("8 MB") }) }));
    EXPECT_EQ(log.messagesContaining("quick 호출 실패(1회): " + tooLarge.resolved(AppLanguage::Resolved::english)).size(), 1u);
}

TEST_F(ModelCallTest, ARejectedKeyIsTriedAgainWhenTheConnectionWasEditedMeanwhile)
{
    const auto id = connect({ "split" });
    int posts = 0;
    int listings = 0;
    server.setHandler([&](const LoopbackHttpServer::Request& request) {
        if (request.method == "GET") {
            if (++listings == 1) {
                // The user saves a new key while the connection is checked.
                onMain([&] {
                    connections->resetState(id);
                    return true;
                });
            }
            return modelList();
        }
        return ++posts == 1 ? LoopbackHttpServer::Response::json(401, "{}") : chatAnswer("{}");
    });

    const auto call = ask("split", ModelTask::split);
    passWait(30);
    test::blockOn(Runtime::shared().executor(), call.result());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0, 1 }));
    EXPECT_EQ(failure("split"), std::nullopt);
}

TEST_F(ModelCallTest, ARejectedKeyThatTheCheckConfirmsMakesTheRuleUnavailable)
{
    connect({ "link" });
    server.setHandler([](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Response::json(request.method == "GET" ? 401 : 403, "{}");
    });
    const auto call = ask("link", ModelTask::link);
    EXPECT_THROW(std::rethrow_exception(errorOf(call)), ModelGatewayError);
    EXPECT_EQ(failure("link"), ModelFailure(Code::keyRejected));
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0 }));
}

TEST_F(ModelCallTest, WithoutAModelTheCallIsUnavailableBeforeAnyRow)
{
    const auto call = ask("memory", ModelTask::memory);
    EXPECT_THROW(std::rethrow_exception(errorOf(call)), ModelGatewayError);
    EXPECT_TRUE(succeededColumn().empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ModelCallTest, ACancelledCallerAndTheStopAtQuitEndAHangingCall)
{
    connect({ "link", "memory" });
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::hanging(); });

    const test::LogRecorder log;
    const auto cancelled = ask("link", ModelTask::link);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(run(gateway->callCount()), 1u);
    cancelled.cancel();
    EXPECT_THROW(std::rethrow_exception(errorOf(cancelled)), Cancelled);
    EXPECT_EQ(run(gateway->callCount()), 0u);

    // The stop returns once the try it cut off has its row, as the helper's quit goes on to end.
    const auto stopped = ask("memory", ModelTask::memory);
    ASSERT_TRUE(server.waitForRequests(2));
    run(gateway->stop());
    EXPECT_EQ(succeededColumn(), (std::vector<std::int64_t> { 0, 0 })) << "each try that went out is a failed one";
    EXPECT_THROW(std::rethrow_exception(errorOf(stopped)), Cancelled);
    EXPECT_EQ(run(gateway->callCount()), 0u);
    EXPECT_EQ(log.messagesContaining("call was cancelled before its answer came").size(), 2u);

    EXPECT_THROW(std::rethrow_exception(errorOf(ask("link", ModelTask::link))), Cancelled);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ModelCallTest, ReadinessChecksAFailingConnectionOnceAMinute)
{
    EXPECT_TRUE(run(gateway->refreshConnections({})));
    EXPECT_FALSE(run(gateway->refreshConnections({ "link" }))) << "no assignment";

    connect({ "link", "split" }, std::nullopt);
    server.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response::json(500, "{}"); });
    EXPECT_FALSE(run(gateway->refreshConnections({ "link", "split" })));
    EXPECT_EQ(server.requestCount(), 1u) << "one check for the connection both rules use";
    EXPECT_EQ(failure("link"), ModelFailure(Code::unreachable));
    EXPECT_EQ(failure("split"), ModelFailure(Code::unreachable));

    virtualClock->advance(59);
    EXPECT_FALSE(run(gateway->refreshConnections({ "link" })));
    EXPECT_EQ(server.requestCount(), 1u) << "a failed status stands for 60 s";
    virtualClock->advance(1);
    server.setHandler([](const LoopbackHttpServer::Request&) { return modelList(); });
    EXPECT_TRUE(run(gateway->refreshConnections({ "link" })));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(run(gateway->refreshConnections({ "link", "split" }))) << "a connected status is not checked again";
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ModelCallTest, TargetsCarryTheKeyExceptForCodex)
{
    const auto id = connect({ "link" });
    const auto target = run(gateway->target("link"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->connection.id, id);
    EXPECT_EQ(target->apiKey, "sk-local");
    EXPECT_EQ(target->model, "test-model");
    EXPECT_EQ(target->revision, onMain([&] { return connections->revision(id); }));

    const auto codexID = onMain([&] {
        const Uuid added = *connections->add(ModelKind::codex, "", std::nullopt, std::nullopt);
        connections->setStatus(ConnectionStatus::connected, added);
        connections->assign(ModelInfo { "gpt-test", "GPT", {} }, added, "quick");
        return added;
    });
    const auto codexTarget = run(gateway->target("quick"));
    ASSERT_TRUE(codexTarget);
    EXPECT_EQ(codexTarget->connection.id, codexID);
    EXPECT_EQ(codexTarget->apiKey, std::nullopt);
}

TEST_F(ModelCallTest, CodexCallsGoThroughTheToolWithTheirImagesAndTimeLimit)
{
    std::ofstream(bin / "codex") << "#!/bin/sh\n"
                                 << "printf '%s\\n' \"$@\" > '" << (home / "args.txt").string() << "'\n"
                                 << "out=''; previous=''\n"
                                 << "for a in \"$@\"; do [ \"$previous\" = -o ] && out=\"$a\"; previous=\"$a\"; done\n"
                                 << "cat \"$(dirname \"$out\")/instructions.md\" > '" << (home / "instructions.txt").string()
                                 << "'\n"
                                 << "printf '{}' > \"$out\"\n";
    fs::permissions(bin / "codex", fs::perms::owner_all);
    const auto id = onMain([&] {
        const Uuid added = *connections->add(ModelKind::codex, "", std::nullopt, std::nullopt);
        connections->setStatus(ConnectionStatus::connected, added);
        connections->assign(ModelInfo { "gpt-test", "GPT", {} }, added, "quick");
        connections->assign(ModelInfo { "gpt-test", "GPT", {} }, added, "link");
        return added;
    });
    const auto target = *run(gateway->target("quick"));
    EXPECT_EQ(target.connection.id, id);

    const std::vector<Bytes> images { Bytes { 1 }, Bytes { 2 } };
    run(gateway->send(target, ModelTask::quick, std::nullopt, "p", anyObjectSchema, images));
    std::ifstream instructions(home / "instructions.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(instructions), {}), ModelGateway::defaultCodexInstructions);
    std::ifstream quickArguments(home / "args.txt");
    const std::string quickText(std::istreambuf_iterator<char>(quickArguments), {});
    EXPECT_NE(quickText.find("2.jpg"), std::string::npos);

    run(gateway->send(target, ModelTask::link, std::string("Answer."), "p", anyObjectSchema, images));
    std::ifstream linkArguments(home / "args.txt");
    const std::string linkText(std::istreambuf_iterator<char>(linkArguments), {});
    EXPECT_EQ(linkText.find("--image"), std::string::npos) << "only quick and log calls carry images";

    // A run that cannot even start (its interpreter is missing) is one log line and codexFailed.
    std::ofstream(bin / "codex", std::ios::trunc) << "#!/nonexistent/node\n";
    test::LogRecorder log;
    try {
        run(gateway->send(target, ModelTask::link, std::nullopt, "p", anyObjectSchema, {}));
        ADD_FAILURE() << "the tool cannot be started";
    } catch (const ModelFailure& failure) {
        EXPECT_EQ(failure.code(), Code::codexFailed);
    }
    EXPECT_EQ(log.messagesContaining("Codex 실행 실패: ").size(), 1u);
}

TEST_F(ModelCallTest, AFailedCodexRunTellsTheUserWhatCodexSaid)
{
    std::ofstream(bin / "codex") << "#!/bin/sh\n"
                                 << "[ \"$1\" = login ] && exit 0\n"
                                 << "cat > /dev/null\n"
                                 << "echo '{\"type\":\"thread.started\",\"thread_id\":\"t\"}'\n"
                                 << "echo '{\"type\":\"error\",\"message\":\"Reconnecting... 1/5\"}'\n"
                                 << "echo '{\"type\":\"turn.failed\",\"error\":{\"message\":\"unexpected status 401 "
                                    "Unauthorized: Missing bearer\"}}'\n"
                                 << "echo 'Reading prompt from stdin...' >&2\n"
                                 << "echo 'ERROR: unexpected status 401 Unauthorized' >&2\n"
                                 << "exit 1\n";
    fs::permissions(bin / "codex", fs::perms::owner_all);
    onMain([&] {
        const Uuid added = *connections->add(ModelKind::codex, "", std::nullopt, std::nullopt);
        connections->setStatus(ConnectionStatus::connected, added);
        connections->assign(ModelInfo { "gpt-test", "GPT", {} }, added, "quick");
        return added;
    });
    test::LogRecorder log;
    const auto call = ask("quick", ModelTask::quick);
    try {
        std::rethrow_exception(errorOf(call));
    } catch (const ModelFailure& thrown) {
        EXPECT_EQ(thrown, ModelFailure::codexFailed("unexpected status 401 Unauthorized: Missing bearer"));
    }
    const auto kept = failure("quick");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->message().resolved(AppLanguage::Resolved::english),
        "The codex tool failed to answer: unexpected status 401 Unauthorized: Missing bearer");
    EXPECT_EQ(kept->message().resolved(AppLanguage::Resolved::korean),
        "codex 도구가 답하지 못했습니다: unexpected status 401 Unauthorized: Missing bearer");
    EXPECT_EQ(log.messagesContaining("Codex 종료 코드 1").size(), 1u);
}

TEST_F(ModelCallTest, WithoutAUsageStoreCallsWorkAndWriteNoRows)
{
    auto rowless = ModelGateway::make({ .main = main,
        .connections = connections,
        .keychain = keychain,
        .client = ProviderClient(std::make_shared<CurlHttpClient>(), Runtime::shared().clock()),
        .codex = codex,
        .clock = clock,
        .hosts = {},
        .usage = nullptr,
        .language = {} });
    connect({ "link" });
    server.enqueue(chatAnswer("{}"));
    test::blockOn(
        Runtime::shared().executor(), rowless->answer("link", ModelTask::link, "", "p", anyObjectSchema, {}, {}));
    EXPECT_TRUE(succeededColumn().empty());
    EXPECT_EQ(server.requestCount(), 1u);
    run(rowless->stop());
}

} // namespace
} // namespace quorvel

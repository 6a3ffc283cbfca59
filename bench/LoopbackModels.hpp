#pragma once

// The helper's model gateway over an OpenAI-compatible provider on the loopback interface that
// answers at once, for the benchmarks of the analysis and of the recorder with its judge: what
// the helper spends on a model call (the request built with its pictures, the answer decoded and
// recorded) without the model's own time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "ContextCore/Rules/BuiltInRule.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "tests/support/ClockText.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/MemorySecretStore.hpp"

namespace quorvel::bench {

// What a model answers at once: every list its schema asks for; a log of one activity a minute;
// the activities, or the screen, attached by turns to the newest stored context and to a new one.
inline test::LoopbackHttpServer::Response answerAtOnce(const test::LoopbackHttpServer::Request& request)
{
    using Response = test::LoopbackHttpServer::Response;
    if (request.method == "GET")
        return Response::json(200, R"({"data":[{"id":"bench-model"}]})");
    const Json body = parseJson(request.body);
    const Json& content = body.at("messages").at(0).at("content");
    const std::string prompt = content.is_string() ? content.get<std::string>() : content.back().at("text").get<std::string>();
    Json answer = Json::object();
    for (const Json& key : body.at("response_format").at("json_schema").at("schema").at("required"))
        answer[key.get<std::string>()] = Json::array();
    if (answer.contains("log")) {
        const auto period = prompt.find("Period: ");
        const std::string start = period == std::string::npos ? "00:00:00" : prompt.substr(period + 8, 8);
        for (int minute = 0; minute < 10; ++minute)
            answer["log"].push_back({ { "start", test::clockAfter(start, minute * 60) }, { "end", "" }, { "app", "XTerm" },
                { "text", "Editing FrameRecorder.cpp, step " + std::to_string(minute + 1) },
                { "clues", Json::array({ "FrameRecorder.cpp", "segment frame" }) } });
    }
    if (answer.contains("attach")) {
        for (int activity = 1; activity <= 10; ++activity)
            answer["attach"].push_back({ { "activity_id", "a" + std::to_string(activity) },
                { "context_id", activity % 2 ? "c1" : "n1" }, { "reason", "same work" } });
        answer["create"] = Json::array({ { { "new_key", "n1" }, { "productivity", "productive" },
            { "name", "Recorder tests" }, { "about", "Segment handling" } } });
    }
    const Json reply = { { "choices",
                             Json::array({ { { "message", { { "role", "assistant" }, { "content", answer.dump() } } },
                                 { "finish_reason", "stop" } } }) },
        { "usage", { { "prompt_tokens", 9000 }, { "completion_tokens", 600 } } } };
    return Response::json(200, reply.dump());
}

// The gateway with one connection to the loopback provider, assigned to the rules, its usage
// recorded in the store file; its main executor runs on a thread of its own.
class LoopbackModels {
public:
    LoopbackModels(const std::filesystem::path& store, const std::vector<BuiltInRule>& rules)
    {
        server_.setHandler(answerAtOnce);
        server_.setKeepsBodies(false);
        const auto keychain = std::make_shared<ModelKeychain>(std::make_shared<test::MemorySecretStore>(), "co.brenlow.quorvel");
        ModelConnections::Environment environment;
        environment.keychain = keychain;
        connections_ = std::make_shared<ModelConnections>(std::move(environment));
        const Uuid id = *connections_->add(ModelKind::compatible, "Loopback", Url::parse(server_.url("/v1")), std::string("sk-bench"));
        connections_->setStatus(ConnectionStatus::connected, id);
        for (const auto rule : rules)
            connections_->assign(ModelInfo { "bench-model", "Bench", {} }, id, std::string(rawValue(rule)));
        mainThread_ = std::thread([this] { mainContext_.run(); });
        gateway_ = ModelGateway::make({ .main = mainContext_.get_executor(),
            .connections = connections_,
            .keychain = keychain,
            .client = ProviderClient(std::make_shared<CurlHttpClient>(), Runtime::shared().clock()),
            .codex = CodexRunner::shared(),
            .clock = Runtime::shared().clock(),
            .hosts = {},
            .usage = ModelUsageStore::open(store, { mainContext_.get_executor(), nullptr }),
            .language = {} });
    }
    LoopbackModels(const LoopbackModels&) = delete;
    LoopbackModels& operator=(const LoopbackModels&) = delete;

    ~LoopbackModels()
    {
        test::blockOn(Runtime::shared().executor(), gateway_->stop());
        mainWork_.reset();
        mainThread_.join();
    }

    const std::shared_ptr<ModelGateway>& gateway() const { return gateway_; }

    // The analysis's passes over the store, asking these models, at the moments `now` gives, in
    // English and UTC, with frames `captureInterval` seconds apart and every rule on.
    std::unique_ptr<AnalysisModelPasses> analysisPasses(
        std::shared_ptr<ContextStore> store, std::function<Date()> now, int captureInterval) const
    {
        return std::make_unique<AnalysisModelPasses>(AnalysisModelPasses::Environment {
            .store = std::move(store),
            .answer = [gateway = gateway_](std::string rule, ModelTask task, std::string instructions, std::string prompt,
                          std::string schema, std::vector<Bytes> images, std::vector<RuleAction> actions,
                          CancellationToken token) {
                return gateway->answer(std::move(rule), task, std::move(instructions), std::move(prompt),
                    std::move(schema), std::move(images), std::move(actions), std::move(token));
            },
            .now = std::move(now),
            .calendar = [] { return AppCalendar("en_US", "UTC"); },
            .language = [] { return AppLanguage::Resolved::english; },
            .captureInterval = [captureInterval] { return captureInterval; },
            .sessionGap = [] { return 3600.0; },
            .frameReader = [] { return makeSegmentFrameReader(); },
            .ruleIsOn = [](std::string) -> boost::asio::awaitable<bool> { co_return true; },
            .analyzingSince = []() -> boost::asio::awaitable<std::optional<Date>> { co_return std::nullopt; },
        });
    }
    const std::shared_ptr<ModelConnections>& connections() const { return connections_; }
    Executor mainExecutor() { return mainContext_.get_executor(); }

private:
    test::LoopbackHttpServer server_;
    boost::asio::io_context mainContext_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> mainWork_ {
        mainContext_.get_executor()
    };
    std::thread mainThread_;
    std::shared_ptr<ModelConnections> connections_;
    std::shared_ptr<ModelGateway> gateway_;
};

} // namespace quorvel::bench

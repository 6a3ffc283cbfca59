#pragma once

#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A gateway over connections that live on a main thread of their own, a loopback HTTP server, a
// keyring in memory and a codex runner that looks for the tool in `bin`. A test may set `clock`
// (the gateway's waits and check times), `usage` and `answerLimits` before SetUp runs.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        std::filesystem::create_directories(bin);
        connections = onMain([this] {
            ModelConnections::Environment environment;
            environment.center = NotificationCenter::make();
            environment.keychain = keychain;
            return std::make_shared<ModelConnections>(std::move(environment));
        });
        gateway = ModelGateway::make({ .main = main,
            .connections = connections,
            .keychain = keychain,
            .client = ProviderClient(std::make_shared<CurlHttpClient>(), Runtime::shared().clock(), answerLimits),
            .codex = codex,
            .clock = clock,
            .hosts = {},
            .usage = usage,
            .language = {} });
    }

    void TearDown() override
    {
        run(gateway->stop());
        onMain([this] {
            gateway.reset();
            connections.reset();
            return true;
        });
        mainWork.reset();
        mainThread.join();
    }

    // Runs `work` on the main executor, where the connections live, and returns its result.
    template <class Work> std::invoke_result_t<Work&> onMain(Work work)
    {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work&>()>>(std::move(work));
        auto result = task->get_future();
        boost::asio::post(main, [task] { (*task)(); });
        return result.get();
    }

    template <class T> T run(boost::asio::awaitable<T> coroutine)
    {
        return blockOn(Runtime::shared().executor(), std::move(coroutine), std::chrono::seconds(30));
    }

    TemporaryDirectory runtime;
    TemporaryDirectory home;
    const std::filesystem::path bin = home / "bin";
    LoopbackHttpServer server;
    // The main thread of the connections: a thread of its own that ends with the test, so what
    // it keeps per thread (OpenSSL's random state for new ids) goes with it.
    boost::asio::io_context mainContext;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> mainWork {
        mainContext.get_executor()
    };
    std::thread mainThread { [this] { mainContext.run(); } };
    Executor main = mainContext.get_executor();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ModelKeychain> keychain = std::make_shared<ModelKeychain>(secrets, "co.brenlow.quorvel");
    std::shared_ptr<CodexRunner> codex = CodexRunner::make(
        ExecutableLocator({ { bin }, std::nullopt }, CommandRunner::shared()), ProcessLauncher::shared(),
        Runtime::shared().clock());
    std::shared_ptr<Clock> clock = Runtime::shared().clock();
    std::shared_ptr<ModelUsageStore> usage;
    ProviderClient::AnswerLimits answerLimits;
    std::shared_ptr<ModelConnections> connections;
    std::shared_ptr<ModelGateway> gateway;
};

} // namespace quorvel::test

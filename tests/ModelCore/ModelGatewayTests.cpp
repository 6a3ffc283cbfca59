#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/ModelCore/GatewayFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;

class ModelGatewayTest : public test::GatewayTest {
protected:
    Task<std::optional<ConnectionStatus>> startCheck(Uuid id)
    {
        return Task<std::optional<ConnectionStatus>>::spawn(
            Runtime::shared().executor(), [this, id](CancellationToken) { return gateway->status(id); });
    }

    Uuid addServer(std::optional<std::string> key = std::nullopt)
    {
        return *onMain(
            [&] { return connections->add(ModelKind::compatible, "Local", Url::parse(server.url("/v1")), key); });
    }

    static LoopbackHttpServer::Response modelList(std::chrono::milliseconds delay = {})
    {
        auto response = LoopbackHttpServer::Response::json(200, R"({"data":[{"id":"b"},{"id":"a"}]})");
        response.delay = delay;
        return response;
    }
};

TEST_F(ModelGatewayTest, ConcurrentChecksOfOneConnectionShareOneListing)
{
    const auto id = addServer("sk-local");
    server.enqueue(modelList(std::chrono::milliseconds(500)));
    server.enqueue(modelList());

    auto first = startCheck(id);
    server.waitForRequests(1);
    auto second = startCheck(id);
    EXPECT_EQ(run(first.result()), ConnectionStatus::connected);
    EXPECT_EQ(run(second.result()), ConnectionStatus::connected);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer sk-local");

    const auto [status, models, checking] = onMain([&] {
        return std::tuple(connections->statuses().at(id), connections->models().at(id), connections->checking());
    });
    EXPECT_EQ(status, ConnectionStatus::connected);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].id, "a");
    EXPECT_TRUE(checking.empty());
}

// The runtime's clock, noting each time the gateway reads the boot time: in a check, when it ends.
class CheckEndClock final : public Clock {
public:
    explicit CheckEndClock(std::function<void()> noted)
        : noted_(std::move(noted))
    {
    }
    Date now() const override { return clock_->now(); }
    double bootTime() const override
    {
        noted_();
        return clock_->bootTime();
    }
    BootTimer scheduleAt(double deadline, Executor executor, MoveOnlyFunction<void()> action) override
    {
        return clock_->scheduleAt(deadline, std::move(executor), std::move(action));
    }

private:
    std::function<void()> noted_;
    std::shared_ptr<Clock> clock_ = Runtime::shared().clock();
};

// A check is over only once its outcome is stored: an ask that reaches the gateway while the
// outcome waits for the main executor joins the check instead of listing again.
class ModelGatewayCheckEndTest : public ModelGatewayTest {
protected:
    ModelGatewayCheckEndTest()
    {
        clock = std::make_shared<CheckEndClock>([this] { note("ended"); });
    }

    void note(const char* event)
    {
        std::lock_guard lock(mutex_);
        events_.emplace_back(event);
    }
    std::vector<std::string> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

TEST_F(ModelGatewayCheckEndTest, TheCheckEndsAfterItsOutcomeIsStored)
{
    const auto id = addServer();
    server.enqueue(modelList());
    onMain([&] {
        return connections->addObserver([&](ModelConnections::Field field) {
            if (field == ModelConnections::Field::statuses)
                note("stored");
        });
    });
    EXPECT_EQ(run(gateway->status(id)), ConnectionStatus::connected);
    EXPECT_EQ(events(), (std::vector<std::string> { "stored", "ended" }));
}

TEST_F(ModelGatewayTest, AnEditDuringACheckStartsAFreshOneAndTheStaleOneRecordsNothing)
{
    const auto id = addServer();
    server.enqueue(modelList(std::chrono::milliseconds(600)));
    server.enqueue(LoopbackHttpServer::Response::json(401, "{}"));

    auto stale = startCheck(id);
    server.waitForRequests(1);
    EXPECT_TRUE(
        onMain([&] { return connections->update(id, "Renamed", Url::parse(server.url("/v1")), std::nullopt); }));
    auto fresh = startCheck(id);
    EXPECT_EQ(run(fresh.result()), ConnectionStatus::keyRejected);
    EXPECT_EQ(run(stale.result()), std::nullopt);
    EXPECT_EQ(server.requestCount(), 2u);
    const auto [status, failed]
        = onMain([&] { return std::pair(connections->statuses().at(id), connections->failedLists().contains(id)); });
    EXPECT_EQ(status, ConnectionStatus::keyRejected);
    EXPECT_TRUE(failed);
}

TEST_F(ModelGatewayTest, FailuresOtherThanARejectedKeyAreUnreachable)
{
    const auto id = addServer();
    server.enqueue(LoopbackHttpServer::Response::json(429, "{}"));
    EXPECT_EQ(run(gateway->status(id)), ConnectionStatus::unreachable);
    EXPECT_TRUE(onMain([&] { return connections->failedLists().contains(id); }));

    EXPECT_EQ(run(gateway->status(Uuid::random())), std::nullopt);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ModelGatewayTest, ListingBeforeSavingAKey)
{
    server.enqueue(modelList());
    const auto listed = run(gateway->listModels(ModelKind::compatible, Url::parse(server.url("/v1")), "sk-new"));
    ASSERT_TRUE(std::holds_alternative<std::vector<ModelInfo>>(listed));
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer sk-new");

    const auto unreachable = ModelFailure(ModelFailure::Code::unreachable);
    EXPECT_EQ(
        std::get<ModelFailure>(run(gateway->listModels(ModelKind::codex, std::nullopt, std::nullopt))), unreachable);
    EXPECT_EQ(std::get<ModelFailure>(run(gateway->listModels(ModelKind::compatible, std::nullopt, std::nullopt))),
        unreachable);
    // A key never travels over plain http beyond this computer.
    EXPECT_EQ(std::get<ModelFailure>(
                  run(gateway->listModels(ModelKind::compatible, Url::parse("http://192.168.1.20/v1"), "sk"))),
        unreachable);
}

TEST_F(ModelGatewayTest, CodexChecksAskTheRunner)
{
    const auto id = *onMain([&] { return connections->add(ModelKind::codex, "", std::nullopt, std::nullopt); });
    EXPECT_EQ(run(gateway->status(id)), ConnectionStatus::codexNotFound);

    // Found and logged in, but the model list fails: connected, with the listing marked failed.
    std::ofstream(bin / "codex") << "#!/bin/sh\n[ \"$1\" = login ] && exit 0\nexit 3\n";
    fs::permissions(bin / "codex", fs::perms::owner_all);
    EXPECT_EQ(run(gateway->status(id)), ConnectionStatus::connected);
    EXPECT_TRUE(onMain([&] { return connections->failedLists().contains(id); }));

    // Once the app quits the runner reports no problem, and lists nothing.
    run(gateway->stop());
    EXPECT_EQ(run(codex->checkStatus()).problem, std::nullopt);
}

TEST_F(ModelGatewayTest, RefreshingAllChecksEveryConnection)
{
    run(gateway->refreshAll()); // none: returns at once
    const auto first = addServer();
    const auto second = addServer();
    server.setHandler([](const LoopbackHttpServer::Request&) { return modelList(std::chrono::milliseconds(300)); });
    run(gateway->refreshAll());
    EXPECT_EQ(server.requestCount(), 2u);
    const auto statuses = onMain([&] { return connections->statuses(); });
    EXPECT_EQ(statuses.at(first), ConnectionStatus::connected);
    EXPECT_EQ(statuses.at(second), ConnectionStatus::connected);
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;

// Records what the relay sends; hears nothing.
class RecordingRelayBus final : public RelayBus {
public:
    void send(const std::string&, const Fields& fields) override { commands.push_back(fields.at("command")); }
    std::unique_ptr<RelayListener> listen(const std::string&, Executor, Handler) override
    {
        return std::make_unique<RelayListener>();
    }
    boost::asio::awaitable<void> flush() override { co_return; }

    std::vector<std::string> commands;
};

class ModelConnectionsRelayTest : public testing::Test {
protected:
    std::unique_ptr<ModelConnections> makeStore(bool isHelper)
    {
        auto environment = modelConnectionsEnvironment(relay);
        environment.defaults = defaults;
        environment.isHelper = isHelper;
        environment.center = center;
        environment.keychain = std::make_shared<ModelKeychain>(secrets, "co.brenlow.quorvel");
        return std::make_unique<ModelConnections>(std::move(environment));
    }

    // Lets the relay's 0.2 s pass.
    void settle()
    {
        test::runReady(context);
        clock->advance(ProcessRelay::delay);
        test::runReady(context);
    }

    test::TemporaryDirectory folder;
    boost::asio::io_context context;
    std::shared_ptr<RecordingRelayBus> bus = std::make_shared<RecordingRelayBus>();
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ProcessRelay> relay = ProcessRelay::make(
        "co.brenlow.quorvel.relay./opt/Quorvel", { bus, center, clock, context.get_executor(), 77 });
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path(), center), "co.brenlow.quorvel");
    std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
};

TEST_F(ModelConnectionsRelayTest, TheAppsEditsReachTheHelperThroughTheRelayAfterTheDelay)
{
    auto store = makeStore(false);
    const auto id = *store->add(ModelKind::compatible, "Local", Url::parse("http://127.0.0.1:11434/v1"), "sk");
    store->assign({ "m", "M", { std::nullopt } }, id, "quick");
    test::runReady(context);
    EXPECT_TRUE(bus->commands.empty()); // not before the delay
    settle();
    EXPECT_THAT(bus->commands, ElementsAre("connectionsChanged", "assignmentsChanged"));

    bus->commands.clear();
    EXPECT_TRUE(store->update(id, "Renamed", Url::parse("http://127.0.0.1:8080/v1"), std::nullopt));
    store->setEffort(Effort::high, "quick");
    store->remove(id);
    settle();
    EXPECT_THAT(bus->commands, ElementsAre("connectionsChanged", "assignmentsChanged", "connectionsChanged"));

    // The helper sees the app's values through its settings and sends nothing itself.
    bus->commands.clear();
    auto helper = makeStore(true);
    EXPECT_TRUE(helper->connections().empty());
    EXPECT_EQ(helper->assignments().at("quick").effort, Effort::high);
    helper->assign({ "other", "Other", {} }, id, "link");
    settle();
    EXPECT_TRUE(bus->commands.empty());
}

} // namespace
} // namespace quorvel

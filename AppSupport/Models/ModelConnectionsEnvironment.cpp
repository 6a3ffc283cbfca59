#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Secrets/SecretStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

ModelConnections::Environment modelConnectionsEnvironment(std::shared_ptr<ProcessRelay> relay)
{
    ModelConnections::Environment environment;
    environment.defaults = UserDefaults::standard();
    environment.isHelper = AppChannel::isHelper();
    environment.center = NotificationCenter::shared();
    environment.relay = [weak = std::weak_ptr<ProcessRelay>(relay)](ModelConnections::RelayCommand command) {
        const auto relay = weak.lock();
        if (!relay)
            return;
        switch (command) {
        case ModelConnections::RelayCommand::connectionsChanged:
            relay->postSoon(ProcessRelay::Command::connectionsChanged);
            break;
        case ModelConnections::RelayCommand::assignmentsChanged:
            relay->postSoon(ProcessRelay::Command::assignmentsChanged);
            break;
        case ModelConnections::RelayCommand::modelFailuresChanged:
            relay->postSoon(ProcessRelay::Command::modelFailuresChanged);
            break;
        }
    };
    environment.failureTracked = [](std::string_view rule, std::optional<ModelKind> kind, const ModelFailure& failure) {
        UsageReporter::shared()->track(UsageEvent::modelCallFailed(rule, kind, failure));
    };
    environment.language = [] { return AppChannel::resolvedLanguage(); };
    environment.keychain = std::make_shared<ModelKeychain>(SecretStore::shared(), AppChannel::bundleIdentifier());
    return environment;
}

std::shared_ptr<ModelConnections> sharedModelConnections()
{
    static const auto connections
        = std::make_shared<ModelConnections>(modelConnectionsEnvironment(ProcessRelay::shared()));
    return connections;
}

std::shared_ptr<ModelUsageStore> sharedModelUsageStore()
{
    static const std::shared_ptr<ModelUsageStore> store = AppChannel::isHelper()
        ? ModelUsageStore::open(AppChannel::storeFile(), { MainExecutor::get(), NotificationCenter::shared() })
        : nullptr;
    return store;
}

std::shared_ptr<ModelGateway> sharedModelGateway()
{
    static const auto gateway = ModelGateway::make({ .main = MainExecutor::get(),
        .connections = sharedModelConnections(),
        .keychain = std::make_shared<ModelKeychain>(SecretStore::shared(), AppChannel::bundleIdentifier()),
        .client = ProviderClient(HttpClient::shared(), Runtime::shared().clock()),
        .codex = CodexRunner::shared(),
        .clock = Runtime::shared().clock(),
        .hosts = {},
        .usage = sharedModelUsageStore(),
        .language = [] { return AppChannel::resolvedLanguage(); } });
    return gateway;
}

} // namespace quorvel

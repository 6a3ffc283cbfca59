#include "AppSupport/ModelConnectionsEnvironment.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ProcessRelay.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/SecretStore.hpp"
#include "Platform/UserDefaults.hpp"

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
        relay->postSoon(command == ModelConnections::RelayCommand::connectionsChanged
                ? ProcessRelay::Command::connectionsChanged
                : ProcessRelay::Command::assignmentsChanged);
    };
    environment.keychain = std::make_shared<ModelKeychain>(SecretStore::shared(), AppChannel::bundleIdentifier());
    return environment;
}

std::shared_ptr<ModelConnections> sharedModelConnections()
{
    static const auto connections
        = std::make_shared<ModelConnections>(modelConnectionsEnvironment(ProcessRelay::shared()));
    return connections;
}

} // namespace quorvel

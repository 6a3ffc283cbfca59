#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Rules/RuleEditorModel.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"

namespace quorvel::test {

// The rules tab's sources over real parts: the app's rule store on a settings domain in a
// temporary folder, the model services' shared store, and a relay on the session bus whose
// messages a second connection hears.
class RuleEditingFixture : public ModelServicesFixture {
protected:
    struct Heard {
        std::string command;
        std::optional<std::string> payload;

        bool operator==(const Heard&) const = default;
    };

    RuleEditingFixture();
    ~RuleEditingFixture() override;

    RuleEditorModel::Sources sources() const;
    // Lets the relay's wait pass and what was sent arrive.
    void settle();
    // The commands heard, of one kind.
    std::vector<Heard> heardOf(std::string_view command) const;
    // The rules as the settings file holds them, read afresh.
    RuleSettings storedRules() const;
    std::optional<bool> storedQuickJudgment() const;
    // A compatible server with these models, each offering the efforts.
    Uuid addServerWithModels(const std::string& name, const std::vector<std::string>& models, EffortChoices efforts);

    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::string channel;
    std::shared_ptr<ProcessRelay> relay;
    std::unique_ptr<DBusRelayBus> hearing;
    std::vector<Heard> heard;
    std::shared_ptr<RuleStore> rules;

private:
    std::unique_ptr<RelayListener> listener_;
};

} // namespace quorvel::test

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/ModelAssignment.hpp"
#include "ModelCore/ModelConnection.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ModelInfo.hpp"
#include "ModelCore/ModelTask.hpp"

namespace quorvel {

class ModelKeychain;
class NotificationCenter;
class UserDefaults;

// The user's model connections and which connection, model and effort serve each model task and
// custom rule, with the check state of every connection. One per process, used on the main
// thread only. The app is the only writer of connections and assignments: it stores them in its
// own settings domain ("modelConnections", "modelAssignments" as JSON data) and tells the helper
// through the relay; the helper reads them through its search list and never writes them. API
// keys go only to the keyring.
//
// Views observe the fields: an observer hears which field changed, and only when its value did.
class ModelConnections {
public:
    enum class Field {
        connections,
        assignments,
        statuses,
        checking,
        models,
        failedLists,
        failures,
        helperFailureMessages
    };
    enum class RelayCommand { connectionsChanged, assignmentsChanged, modelFailuresChanged };
    using Observer = std::function<void(Field)>;

    static constexpr const char* didChangeNotification = "ModelConnectionsDidChange";
    static constexpr std::string_view connectionsKey = "modelConnections";
    static constexpr std::string_view assignmentsKey = "modelAssignments";
    static constexpr std::string_view helperFailuresKey = "helperModelFailures";
    static constexpr std::string_view quickEffortRaisedKey = "quickEffortRaisedToHigh";

    struct Environment {
        std::shared_ptr<UserDefaults> defaults; // none: everything stays in memory
        bool isHelper = false;
        std::shared_ptr<NotificationCenter> center; // where "ModelConnectionsDidChange" is posted
        // Sends the command to the other program soon (the relay's postSoon); may be empty.
        std::function<void(RelayCommand)> relay;
        std::shared_ptr<const ModelKeychain> keychain; // none: no key can be saved
        // The task whose effort preference applies to a task or rule name (the rule store's
        // lookup); without one, the task of that raw value, else link.
        std::function<ModelTask(std::string_view)> modelTask;
        // The helper's usage analytics of a rule's new kind of failure: the rule, the kind of its
        // connection (none without one) and the failure. May be empty.
        std::function<void(std::string_view rule, std::optional<ModelKind> provider, const ModelFailure& failure)>
            failureTracked;
        // The app language failure texts are published in; English when empty.
        std::function<AppLanguage::Resolved()> language;
    };

    // Loads the store (in the app also writing back the memory copy and raising the quick
    // task's effort once).
    explicit ModelConnections(Environment environment);
    ModelConnections(const ModelConnections&) = delete;
    ModelConnections& operator=(const ModelConnections&) = delete;

    // The rule store's lookup, once it exists.
    void setModelTaskLookup(std::function<ModelTask(std::string_view)> lookup);

    std::size_t addObserver(Observer observer);
    void removeObserver(std::size_t token);

    const std::vector<ModelConnection>& connections() const { return connections_; }
    const std::map<std::string, ModelAssignment, std::less<>>& assignments() const { return assignments_; }
    const std::map<Uuid, ConnectionStatus>& statuses() const { return statuses_; }
    const std::set<Uuid>& checking() const { return checking_; }
    const std::map<Uuid, std::vector<ModelInfo>>& models() const { return models_; }
    const std::set<Uuid>& failedLists() const { return failedLists_; }
    const std::map<std::string, ModelFailure, std::less<>>& failures() const { return failures_; }
    const std::map<std::string, std::string, std::less<>>& helperFailureMessages() const
    {
        return helperFailureMessages_;
    }
    // The counter of the connection's check state (0 when never reset).
    std::int64_t revision(const Uuid& id) const;

    std::optional<ModelConnection> connection(const std::optional<Uuid>& id) const;
    // compatible always; every other kind while no connection of it exists.
    std::vector<ModelKind> addableKinds() const;

    // A kind other than compatible that exists already is updated instead. A non-empty key is
    // saved first; when that fails nothing changes and the result is none.
    std::optional<Uuid> add(ModelKind kind, std::string_view name, const std::optional<Url>& baseURL,
        const std::optional<std::string>& apiKey);
    // Only a compatible server takes a new name and address. A non-empty key is saved for the
    // address; otherwise a changed address is moved to the key's item. False, with nothing
    // changed, for an unknown id or a keyring failure.
    bool update(const Uuid& id, std::string_view name, const std::optional<Url>& baseURL,
        const std::optional<std::string>& apiKey);
    // Deletes the key item and the connection; assignments that name it stay (their problem is
    // then the missing connection).
    void remove(const Uuid& id);
    // Raises the revision and forgets the connection's status, models, check and failed list.
    void resetState(const Uuid& id);

    void setChecking(bool checking, const Uuid& id);
    void setStatus(ConnectionStatus status, const Uuid& id);
    // Also refreshes the assignments that use the connection from the new list.
    void setModels(std::vector<ModelInfo> models, const Uuid& id);
    void markListFailed(const Uuid& id);

    void saveConnections();
    void saveAssignments();
    void writeAssignments();
    void loadHelperFailures();
    LocalizedText keySaveErrorText() const;

    // Assignments of tasks ("quick" … "memory") and custom rules (by their id).
    void assign(const ModelInfo& model, const Uuid& connectionID, const std::string& name);
    void assignToAllTasks(const ModelInfo& model, const Uuid& connectionID);
    void setEffort(std::optional<Effort> effort, std::string_view name);
    void removeAssignment(std::string_view name);
    void clearFailures(std::string_view name);
    EffortChoices efforts(std::string_view name) const;
    std::optional<LocalizedText> problem(std::string_view name) const;
    void raiseQuickEffortOnce();

    // --- The helper's side: it reads what the app stores and keeps each rule's last failure ---

    // The connection of the rule's assignment; none without an assignment or connection.
    std::optional<ModelConnection> connectionFor(std::string_view rule) const;
    // The same; an assignment whose connection is gone records connectionMissing for the rule.
    std::optional<ModelConnection> checkedConnection(std::string_view rule);
    // Sets (or with none clears) the rule's failure. A change is published; a failure of a new
    // kind for the rule is also tracked.
    void setFailure(const std::optional<ModelFailure>& failure, std::string_view rule);
    // In the helper: stores every failure's text as "helperModelFailures" (whole) and sends
    // modelFailuresChanged. Nothing elsewhere or without settings.
    void publishFailures();
    // Re-reads the connections, resetting the state of every old one.
    void reloadConnections();
    // Re-reads the assignments; a rule whose assignment changed loses its failure.
    void reloadAssignments();
    // Re-reads only what differs from the stored settings.
    void reload();
    // What the menu shows when the rules in effect cannot reach a model: one line when some rule
    // that is on and valid has no connection, then one per failing connection they use.
    std::vector<std::string> problemLines(
        const std::vector<ContextRule>& rules, AppLanguage::Resolved language) const;

private:
    using Assignments = std::map<std::string, ModelAssignment, std::less<>>;
    // The stored lists; empty when missing or unreadable (assignments with the memory copy).
    static std::vector<ModelConnection> storedConnections(const UserDefaults& defaults);
    static Assignments storedAssignments(const UserDefaults& defaults);

    // Observers hear of a field only when its value changes.
    template <class Value> void assignField(Value& field, Value value, Field which)
    {
        if (field == value)
            return;
        field = std::move(value);
        notify(which);
    }
    void notify(Field field);
    void postDidChange();
    void relay(RelayCommand command);
    bool writesSettings() const;
    ModelTask modelTask(std::string_view name) const;
    bool refreshAssignments(const Uuid& connectionID, const std::vector<ModelInfo>& listed);

    Environment environment_;
    std::vector<ModelConnection> connections_;
    std::map<std::string, ModelAssignment, std::less<>> assignments_;
    std::map<Uuid, ConnectionStatus> statuses_;
    std::set<Uuid> checking_;
    std::map<Uuid, std::vector<ModelInfo>> models_;
    std::set<Uuid> failedLists_;
    std::map<std::string, ModelFailure, std::less<>> failures_;
    std::map<std::string, std::string, std::less<>> helperFailureMessages_;
    std::map<Uuid, std::int64_t> revisions_;
    std::map<std::size_t, Observer> observers_;
    std::size_t nextObserver_ = 1;
};

} // namespace quorvel

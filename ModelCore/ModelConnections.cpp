#include "ModelCore/ModelConnections.hpp"

#include <algorithm>

#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

const Log& modelConnectionsLog()
{
    static const Log log("model");
    return log;
}

std::optional<Json> storedJson(const UserDefaults& defaults, std::string_view key)
{
    const auto data = defaults.data(key);
    if (!data)
        return std::nullopt;
    try {
        return parseJson(textOf(*data));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<ModelConnection> ModelConnections::storedConnections(const UserDefaults& defaults)
{
    const auto json = storedJson(defaults, ModelConnections::connectionsKey);
    if (!json || !json->is_array())
        return {};
    std::vector<ModelConnection> connections;
    try {
        for (const auto& element : *json)
            connections.push_back(ModelConnection::fromJson(element));
    } catch (const JsonError&) {
        return {}; // one unreadable element empties the whole list
    }
    return connections;
}

ModelConnections::Assignments ModelConnections::storedAssignments(const UserDefaults& defaults)
{
    const auto json = storedJson(defaults, ModelConnections::assignmentsKey);
    if (!json || !json->is_object())
        return {};
    Assignments assignments;
    try {
        for (const auto& [name, element] : json->items())
            assignments.emplace(name, ModelAssignment::fromJson(element));
    } catch (const JsonError&) {
        return {};
    }
    return fillMissingMemory(assignments);
}

namespace {

// Stores the JSON as data, or removes the key when it cannot be stored.
void storeJson(UserDefaults& defaults, std::string_view key, const Json& json)
{
    try {
        defaults.set(key, bytesOf(canonicalJson(json)));
    } catch (const std::exception& error) {
        modelConnectionsLog().error(std::string("Storing ") + std::string(key) + " failed: " + error.what());
        try {
            defaults.removeObject(key);
        } catch (const SettingsError&) {
        }
    }
}

} // namespace

ModelConnections::ModelConnections(Environment environment)
    : environment_(std::move(environment))
{
    if (!environment_.defaults)
        return;
    const auto& defaults = *environment_.defaults;
    connections_ = storedConnections(defaults);
    assignments_ = storedAssignments(defaults);
    if (environment_.isHelper)
        return;
    if (const auto json = storedJson(defaults, assignmentsKey);
        assignments_.contains("memory") && !(json && json->is_object() && json->contains("memory")))
        writeAssignments();
    raiseQuickEffortOnce();
    loadHelperFailures();
}

void ModelConnections::setModelTaskLookup(std::function<ModelTask(std::string_view)> lookup)
{
    environment_.modelTask = std::move(lookup);
}

std::size_t ModelConnections::addObserver(Observer observer)
{
    const auto token = nextObserver_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void ModelConnections::removeObserver(std::size_t token)
{
    observers_.erase(token);
}

void ModelConnections::notify(Field field)
{
    const auto observers = observers_; // an observer may remove itself
    for (const auto& [token, observer] : observers)
        observer(field);
}

void ModelConnections::postDidChange()
{
    if (environment_.center)
        environment_.center->post(didChangeNotification);
}

void ModelConnections::relay(RelayCommand command)
{
    if (environment_.relay)
        environment_.relay(command);
}

bool ModelConnections::writesSettings() const
{
    return environment_.defaults && !environment_.isHelper;
}

std::int64_t ModelConnections::revision(const Uuid& id) const
{
    const auto found = revisions_.find(id);
    return found == revisions_.end() ? 0 : found->second;
}

std::optional<ModelConnection> ModelConnections::connection(const std::optional<Uuid>& id) const
{
    if (!id)
        return std::nullopt;
    const auto found = std::ranges::find(connections_, *id, &ModelConnection::id);
    return found == connections_.end() ? std::nullopt : std::optional(*found);
}

std::vector<ModelKind> ModelConnections::addableKinds() const
{
    std::vector<ModelKind> kinds;
    for (const ModelKind kind : allCases<ModelKind>()) {
        if (isCompatible(kind) || std::ranges::find(connections_, kind, &ModelConnection::kind) == connections_.end())
            kinds.push_back(kind);
    }
    return kinds;
}

std::optional<Uuid> ModelConnections::add(
    ModelKind kind, std::string_view name, const std::optional<Url>& baseURL, const std::optional<std::string>& apiKey)
{
    if (!isCompatible(kind)) {
        if (const auto existing = std::ranges::find(connections_, kind, &ModelConnection::kind);
            existing != connections_.end()) {
            const Uuid id = existing->id;
            return update(id, name, baseURL, apiKey) ? std::optional(id) : std::nullopt;
        }
    }
    ModelConnection connection { Uuid::random(), kind, std::string(name), baseURL };
    if (apiKey && !apiKey->empty()) {
        if (!environment_.keychain || !environment_.keychain->saveKey(*apiKey, connection.id, baseURL))
            return std::nullopt;
    }
    auto connections = connections_;
    connections.push_back(connection);
    assignField(connections_, std::move(connections), Field::connections);
    saveConnections();
    return connection.id;
}

bool ModelConnections::update(
    const Uuid& id, std::string_view name, const std::optional<Url>& baseURL, const std::optional<std::string>& apiKey)
{
    const auto found = std::ranges::find(connections_, id, &ModelConnection::id);
    if (found == connections_.end())
        return false;
    ModelConnection copy = *found;
    if (isCompatible(copy.kind)) {
        copy.name = std::string(name);
        copy.baseURL = baseURL;
    }
    if (apiKey && !apiKey->empty()) {
        if (!environment_.keychain || !environment_.keychain->saveKey(*apiKey, id, copy.baseURL))
            return false;
    } else if (copy.baseURL != found->baseURL) {
        // The key keeps working at the new address only when its item moves along.
        if (environment_.keychain && !environment_.keychain->updateAddress(id, copy.baseURL))
            return false;
    }
    auto connections = connections_;
    connections[static_cast<std::size_t>(found - connections_.begin())] = copy;
    assignField(connections_, std::move(connections), Field::connections);
    resetState(id);
    saveConnections();
    return true;
}

void ModelConnections::remove(const Uuid& id)
{
    if (environment_.keychain)
        environment_.keychain->removeKey(id);
    auto connections = connections_;
    std::erase_if(connections, [&](const ModelConnection& connection) { return connection.id == id; });
    assignField(connections_, std::move(connections), Field::connections);
    resetState(id);
    saveConnections();
}

void ModelConnections::resetState(const Uuid& id)
{
    ++revisions_[id];
    const auto without = [&id](auto map) {
        map.erase(id);
        return map;
    };
    assignField(statuses_, without(statuses_), Field::statuses);
    assignField(models_, without(models_), Field::models);
    assignField(checking_, without(checking_), Field::checking);
    assignField(failedLists_, without(failedLists_), Field::failedLists);
}

void ModelConnections::setChecking(bool checking, const Uuid& id)
{
    auto set = checking_;
    if (checking)
        set.insert(id);
    else
        set.erase(id);
    assignField(checking_, std::move(set), Field::checking);
}

void ModelConnections::setStatus(ConnectionStatus status, const Uuid& id)
{
    if (!connection(id))
        return;
    if (const auto found = statuses_.find(id); found != statuses_.end() && found->second == status)
        return;
    auto statuses = statuses_;
    statuses[id] = status;
    assignField(statuses_, std::move(statuses), Field::statuses);
    postDidChange();
}

void ModelConnections::setModels(std::vector<ModelInfo> listed, const Uuid& id)
{
    if (!connection(id))
        return;
    auto models = models_;
    models[id] = listed;
    assignField(models_, std::move(models), Field::models);
    auto failedLists = failedLists_;
    failedLists.erase(id);
    assignField(failedLists_, std::move(failedLists), Field::failedLists);
    if (refreshAssignments(id, listed))
        saveAssignments();
}

void ModelConnections::markListFailed(const Uuid& id)
{
    if (!connection(id))
        return;
    auto failedLists = failedLists_;
    failedLists.insert(id);
    assignField(failedLists_, std::move(failedLists), Field::failedLists);
}

void ModelConnections::saveConnections()
{
    postDidChange();
    if (!writesSettings())
        return;
    Json list = Json::array();
    for (const auto& connection : connections_)
        list.push_back(connection.json());
    storeJson(*environment_.defaults, connectionsKey, list);
    relay(RelayCommand::connectionsChanged);
}

void ModelConnections::saveAssignments()
{
    assignField(assignments_, fillMissingMemory(assignments_), Field::assignments);
    postDidChange();
    if (!writesSettings())
        return;
    writeAssignments();
    relay(RelayCommand::assignmentsChanged);
}

void ModelConnections::writeAssignments()
{
    if (!environment_.defaults)
        return;
    Json map = Json::object();
    for (const auto& [name, assignment] : assignments_)
        map[name] = assignment.json();
    storeJson(*environment_.defaults, assignmentsKey, map);
}

void ModelConnections::loadHelperFailures()
{
    std::map<std::string, std::string, std::less<>> messages;
    if (environment_.defaults) {
        if (const auto stored = environment_.defaults->dictionary(helperFailuresKey)) {
            for (const auto& [name, value] : *stored) {
                const auto* text = value.getIf<std::string>();
                if (!text) {
                    messages.clear();
                    break;
                }
                messages.emplace(name, *text);
            }
        }
    }
    assignField(helperFailureMessages_, std::move(messages), Field::helperFailureMessages);
}

LocalizedText ModelConnections::keySaveErrorText() const
{
    return LocalizedText::key("connectionKeySaveError");
}

} // namespace quorvel

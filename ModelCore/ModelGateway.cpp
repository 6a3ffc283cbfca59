#include "ModelCore/ModelGateway.hpp"

#include <atomic>
#include <set>

#include "Foundation/CallOn.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/OneShot.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "ModelCore/ModelUsageStore.hpp"

namespace quorvel {
namespace {

const Log& modelLog()
{
    static const Log log("model");
    return log;
}

const Log& codexLog()
{
    static const Log log("codex");
    return log;
}

ConnectionStatus codexStatus(CodexProblem problem)
{
    switch (problem) {
    case CodexProblem::notFound:
        return ConnectionStatus::codexNotFound;
    case CodexProblem::cannotRun:
        return ConnectionStatus::codexCannotRun;
    case CodexProblem::notLoggedIn:
        return ConnectionStatus::codexNotLoggedIn;
    }
    return ConnectionStatus::codexNotLoggedIn;
}

// The failure a rule gets for a connection in this state; none while it is connected.
std::optional<ModelFailure> failureOf(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected:
        return std::nullopt;
    case ConnectionStatus::codexNotFound:
        return ModelFailure(ModelFailure::Code::codexNotFound);
    case ConnectionStatus::codexCannotRun:
        return ModelFailure(ModelFailure::Code::codexCannotRun);
    case ConnectionStatus::codexNotLoggedIn:
        return ModelFailure(ModelFailure::Code::codexNotLoggedIn);
    case ConnectionStatus::keyRejected:
        return ModelFailure(ModelFailure::Code::keyRejected);
    case ConnectionStatus::unreachable:
        return ModelFailure(ModelFailure::Code::unreachable);
    }
    return ModelFailure(ModelFailure::Code::unreachable);
}

} // namespace

ModelGateway::ModelGateway(Environment environment)
    : actor_(Runtime::shared().executor())
    , environment_(std::move(environment))
{
}

std::shared_ptr<ModelGateway> ModelGateway::make(Environment environment)
{
    return std::shared_ptr<ModelGateway>(new ModelGateway(std::move(environment)));
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::status(Uuid id)
{
    const auto& connections = environment_.connections;
    auto lookup = [&connections, id] { return std::pair(connections->connection(id), connections->revision(id)); };
    auto [connection, revision] = co_await callOn(environment_.main, std::move(lookup));
    if (!connection)
        co_return std::nullopt;
    co_return co_await actor_.call(&ModelGateway::statusIsolated, shared_from_this(), std::move(*connection), revision);
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::statusIsolated(
    ModelConnection connection, std::int64_t revision)
{
    const Uuid id = connection.id;
    // A check is joined until its outcome is stored; an ask whose look-up on the main executor came
    // after that (a retry of a failed list) lists anew.
    if (const auto running = refreshing_.find(id);
        running != refreshing_.end() && running->second.revision == revision && !running->second.stored->load()) {
        const auto task = running->second.task;
        co_return co_await task.result();
    }
    const auto stored = std::make_shared<std::atomic<bool>>(false);
    auto check = [self = shared_from_this(), connection, revision, stored](
                     CancellationToken) { return self->runCheck(connection, revision, stored); };
    const auto task = actor_.spawn(std::move(check));
    refreshing_.insert_or_assign(id, Check { revision, task, stored }); // an older revision's check runs on
    std::optional<ConnectionStatus> status;
    std::exception_ptr failure;
    try {
        status = co_await task.result();
    } catch (...) {
        failure = std::current_exception();
    }
    // Over only once its outcome is stored: an ask before that joins it rather than listing again.
    endCheck(id, revision);
    if (failure)
        std::rethrow_exception(failure);
    co_return status;
}

void ModelGateway::endCheck(Uuid id, std::int64_t revision)
{
    if (const auto entry = refreshing_.find(id); entry != refreshing_.end() && entry->second.revision == revision) {
        refreshing_.erase(entry);
        lastChecked_[id] = environment_.clock->bootTime();
    }
}

boost::asio::awaitable<std::optional<ConnectionStatus>> ModelGateway::runCheck(
    ModelConnection connection, std::int64_t revision, std::shared_ptr<std::atomic<bool>> stored)
{
    const auto& connections = environment_.connections;
    std::optional<std::string> key;
    if (connection.kind != ModelKind::codex) {
        auto read = [keychain = environment_.keychain, &connection] {
            return keychain ? keychain->readKey(connection) : std::nullopt;
        };
        key = co_await runBlocking(std::move(read));
    }
    auto begin = [&connections, &connection, revision] {
        if (connections->revision(connection.id) != revision)
            return false;
        connections->setChecking(true, connection.id);
        return true;
    };
    if (!co_await callOn(environment_.main, std::move(begin)))
        co_return std::nullopt;

    ConnectionStatus status = ConnectionStatus::connected;
    std::optional<std::vector<ModelInfo>> models;
    if (connection.kind != ModelKind::codex) {
        auto listing = co_await listModelsIsolated(connection.kind, connection.baseURL, std::move(key));
        if (auto* listed = std::get_if<std::vector<ModelInfo>>(&listing))
            models = std::move(*listed);
        else
            status = connectionStatus(std::get<ModelFailure>(listing));
    } else if (const CodexStatus checked = co_await environment_.codex->checkStatus(); checked.problem) {
        status = codexStatus(*checked.problem);
    } else {
        try {
            models = co_await environment_.codex->models(listingTimeout, {});
        } catch (const std::exception&) {
            // connected all the same; the listing is marked failed
        }
    }

    auto record = [&connections, &connection, revision, status, &models, &stored]() -> std::optional<ConnectionStatus> {
        if (connections->revision(connection.id) != revision)
            return std::nullopt;
        connections->setChecking(false, connection.id);
        connections->setStatus(status, connection.id);
        if (models)
            connections->setModels(*models, connection.id);
        else
            connections->markListFailed(connection.id);
        stored->store(true);
        return status;
    };
    co_return co_await callOn(environment_.main, std::move(record));
}

boost::asio::awaitable<void> ModelGateway::refreshAll()
{
    const auto& connections = environment_.connections;
    auto ids = [&connections] {
        std::vector<Uuid> result;
        for (const auto& connection : connections->connections())
            result.push_back(connection.id);
        return result;
    };
    std::vector<Task<std::optional<ConnectionStatus>>> checks;
    for (const Uuid& id : co_await callOn(environment_.main, std::move(ids))) {
        auto check = [self = shared_from_this(), id](CancellationToken) { return self->status(id); };
        checks.push_back(Task<std::optional<ConnectionStatus>>::spawn(Runtime::shared().executor(), std::move(check)));
    }
    for (const auto& check : checks) {
        try {
            co_await check.result();
        } catch (const std::exception&) {
            // a check's outcome shows through the connections store
        }
    }
}

boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> ModelGateway::listModels(
    ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey)
{
    return actor_.call(
        &ModelGateway::listModelsIsolated, shared_from_this(), kind, std::move(baseURL), std::move(apiKey));
}

boost::asio::awaitable<std::variant<std::vector<ModelInfo>, ModelFailure>> ModelGateway::listModelsIsolated(
    ModelKind kind, std::optional<Url> baseURL, std::optional<std::string> apiKey)
{
    const auto endpoint = ProviderEndpoint::make(kind, baseURL, std::move(apiKey), environment_.hosts);
    if (!endpoint)
        co_return ModelFailure(ModelFailure::Code::unreachable);
    std::variant<std::vector<ModelInfo>, ModelFailure> result = ModelFailure(ModelFailure::Code::unreachable);
    try {
        result = co_await environment_.client.listModels(*endpoint, listingTimeout, {});
    } catch (const ModelFailure& failure) {
        result = failure;
    } catch (const std::exception&) {
        // unreachable, as set
    }
    co_return result;
}

boost::asio::awaitable<void> ModelGateway::stop()
{
    return actor_.call(&ModelGateway::stopIsolated, shared_from_this());
}

boost::asio::awaitable<void> ModelGateway::stopIsolated()
{
    isTerminating_ = true;
    for (const auto& [id, call] : calls_)
        call.cancel();
    co_await environment_.codex->shutdown();
    // The cancelled tries write their usage rows before the helper goes on with its quit.
    if (inFlight_ > 0)
        co_await awaitOneShot<void>([this](OneShot<void> shot) { quietWaiters_.push_back(std::move(shot)); });
}

ModelGateway::InFlight::InFlight(ModelGateway& gateway)
    : gateway_(gateway)
{
    ++gateway_.inFlight_;
}

ModelGateway::InFlight::~InFlight()
{
    if (--gateway_.inFlight_ > 0)
        return;
    for (const auto& waiter : std::exchange(gateway_.quietWaiters_, {}))
        waiter.resume();
}

AppLanguage::Resolved ModelGateway::language() const
{
    return environment_.language ? environment_.language() : AppLanguage::Resolved::english;
}

boost::asio::awaitable<RuleAnswer> ModelGateway::answer(std::string rule, ModelTask task, std::string instructions,
    std::string prompt, std::string schema, std::vector<Bytes> images, std::vector<RuleAction> actions,
    CancellationToken token)
{
    return actor_.call(&ModelGateway::answerIsolated, shared_from_this(), std::move(rule), task,
        std::move(instructions), std::move(prompt), std::move(schema), std::move(images), std::move(actions),
        std::move(token));
}

boost::asio::awaitable<RuleAnswer> ModelGateway::answerIsolated(std::string rule, ModelTask task,
    std::string instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
    std::vector<RuleAction> actions, CancellationToken token)
{
    const auto waits = retryDelays(task);
    const std::vector<std::string> rules { rule }; // named: GCC 12 frees temporaries of a co_await twice
    std::size_t failedTries = 0;
    const auto& connections = environment_.connections;
    for (;;) {
        if (isTerminating_)
            throw Cancelled();
        const auto target = co_await targetIsolated(rule);
        if (!target)
            throw ModelGatewayError();

        const Date start = environment_.clock->now();
        std::optional<ModelFailure> failure;
        std::optional<RuleAnswer> decoded;
        TokenUsage usage;
        bool cancelled = false;
        { // the try, from its send to its usage row
            const InFlight inFlight(*this);
            try {
                auto reply = co_await sendIsolated(*target, task, instructions, prompt, schema, images, token);
                usage = reply.usage.value_or(TokenUsage {});
                if (const auto* failed = std::get_if<ModelFailure>(&reply.output)) {
                    failure = *failed;
                } else {
                    try {
                        auto read = RuleAnswer::decode(textOf(std::get<Bytes>(reply.output)));
                        if (read.answers(actions))
                            decoded = std::move(read);
                    } catch (const std::exception&) {
                        // an answer that does not decode is malformed, below
                    }
                    if (!decoded)
                        failure = ModelFailure(ModelFailure::Code::malformedResponse);
                }
            } catch (const ModelFailure& thrown) {
                failure = thrown;
            } catch (const Cancelled&) {
                // The try went out: it is accounted for as a failed one, also when the helper quits.
                cancelled = true;
            }
            co_await recordUsage(start, rule, *target, usage, !failure && !cancelled);
        }
        if (cancelled) {
            modelLog().notice("The " + rule + " call was cancelled before its answer came; it is recorded as a failed try");
            throw Cancelled();
        }

        if (!failure) {
            co_await reportFailure(std::nullopt, rules);
            co_return std::move(*decoded);
        }
        modelLog().error(rule + " 호출 실패(" + std::to_string(failedTries + 1)
            + "회): " + failure->message().resolved(language()));

        bool triesAgain = failure->isRetryable();
        if (failure->concernsConnection()) {
            const auto status = co_await currentStatusIsolated(target->connection.id);
            if (const auto statusFailure = failureOf(status)) {
                co_await reportFailure(statusFailure, rules);
                throw ModelGatewayError();
            }
            const Uuid id = target->connection.id;
            auto revision = [&connections, id] { return connections->revision(id); };
            if (co_await callOn(environment_.main, std::move(revision)) != target->revision)
                triesAgain = true;
        }
        if (!triesAgain || failedTries == waits.size()) {
            co_await reportFailure(failure, rules);
            throw *failure;
        }
        const auto wait = static_cast<double>(waits[failedTries].count());
        ++failedTries;
        co_await environment_.clock->sleep(wait, token);
    }
}

boost::asio::awaitable<void> ModelGateway::recordUsage(
    Date calledAt, const std::string& rule, const Target& target, TokenUsage usage, bool succeeded)
{
    const auto store = environment_.usage;
    if (!store)
        co_return;
    const auto& connection = target.connection;
    const std::string connectionName
        = isCompatible(connection.kind) ? connection.name : shortName(connection.kind).resolved(language());
    auto write = [&] {
        store->record(calledAt, rule, connection.kind, connectionName, target.model, usage, succeeded);
    };
    try {
        co_await runBlocking(std::move(write));
    } catch (const std::exception& error) {
        modelLog().error(std::string("사용량을 기록하지 못함: ") + error.what());
    }
}

boost::asio::awaitable<void> ModelGateway::reportFailure(
    std::optional<ModelFailure> failure, std::vector<std::string> rules)
{
    const auto& connections = environment_.connections;
    auto write = [&connections, &failure, &rules] {
        for (const auto& rule : rules)
            connections->setFailure(failure, rule);
    };
    co_await callOn(environment_.main, std::move(write));
}

boost::asio::awaitable<bool> ModelGateway::refreshConnections(std::vector<std::string> rules)
{
    return actor_.call(&ModelGateway::refreshConnectionsIsolated, shared_from_this(), std::move(rules));
}

boost::asio::awaitable<bool> ModelGateway::refreshConnectionsIsolated(std::vector<std::string> rules)
{
    if (rules.empty())
        co_return true;
    const auto& connections = environment_.connections;
    struct Pairing {
        std::vector<std::optional<ModelConnection>> connections;
        std::map<Uuid, ConnectionStatus> statuses;
    };
    auto pair = [&connections, &rules] {
        Pairing pairing;
        for (const auto& rule : rules)
            pairing.connections.push_back(connections->checkedConnection(rule));
        pairing.statuses = connections->statuses();
        return pairing;
    };
    const auto pairing = co_await callOn(environment_.main, std::move(pair));
    if (std::ranges::any_of(pairing.connections, [](const auto& connection) { return !connection; }))
        co_return false;

    std::set<Uuid> examined;
    for (const auto& connection : pairing.connections) {
        const Uuid id = connection->id;
        if (!examined.insert(id).second)
            continue;
        auto cachedStatus = [&connections, id]() -> std::optional<ConnectionStatus> {
            const auto found = connections->statuses().find(id);
            return found == connections->statuses().end() ? std::nullopt : std::optional(found->second);
        };
        const auto cached = co_await callOn(environment_.main, std::move(cachedStatus));
        const auto failure = failureOf(co_await decidedStatus(id, cached));
        if (!failure)
            continue;
        std::vector<std::string> affected;
        for (std::size_t index = 0; index < rules.size(); ++index) {
            if (pairing.connections[index]->id == id)
                affected.push_back(rules[index]);
        }
        co_await reportFailure(failure, std::move(affected));
        co_return false;
    }
    co_return true;
}

boost::asio::awaitable<ConnectionStatus> ModelGateway::decidedStatus(Uuid id, std::optional<ConnectionStatus> cached)
{
    if (cached == ConnectionStatus::connected)
        co_return *cached;
    if (cached) {
        const auto checked = lastChecked_.find(id);
        if (checked != lastChecked_.end()
            && environment_.clock->bootTime() - checked->second < failedStatusLifetime)
            co_return *cached;
    }
    co_return co_await currentStatusIsolated(id);
}

boost::asio::awaitable<ConnectionStatus> ModelGateway::currentStatus(Uuid id)
{
    return actor_.call(&ModelGateway::currentStatusIsolated, shared_from_this(), id);
}

boost::asio::awaitable<ConnectionStatus> ModelGateway::currentStatusIsolated(Uuid id)
{
    const auto& connections = environment_.connections;
    for (int attempt = 0;; ++attempt) {
        if (const auto status = co_await this->status(id))
            co_return *status;
        auto exists = [&connections, id] { return connections->connection(id).has_value(); };
        if (!co_await callOn(environment_.main, std::move(exists)) || attempt == 2)
            co_return ConnectionStatus::unreachable;
    }
}

boost::asio::awaitable<std::optional<ModelGateway::Target>> ModelGateway::target(std::string rule)
{
    return actor_.call(&ModelGateway::targetIsolated, shared_from_this(), std::move(rule));
}

boost::asio::awaitable<std::optional<ModelGateway::Target>> ModelGateway::targetIsolated(std::string rule)
{
    const auto& connections = environment_.connections;
    const std::vector<std::string> rules { rule };
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto lookup = [&connections, &rule] {
            auto connection = connections->checkedConnection(rule);
            std::optional<ConnectionStatus> status;
            if (connection) {
                if (const auto found = connections->statuses().find(connection->id);
                    found != connections->statuses().end())
                    status = found->second;
            }
            return std::pair(std::move(connection), status);
        };
        const auto [connection, cached] = co_await callOn(environment_.main, std::move(lookup));
        if (!connection)
            co_return std::nullopt;
        if (cached != ConnectionStatus::connected) {
            if (const auto failure = failureOf(co_await decidedStatus(connection->id, cached))) {
                co_await reportFailure(failure, rules);
                co_return std::nullopt;
            }
        }

        // The assignment counts only while its connection is known to be connected.
        auto resolve = [&connections, &rule]() -> std::optional<Target> {
            const auto assignment = connections->assignments().find(rule);
            if (assignment == connections->assignments().end())
                return std::nullopt;
            const auto assigned = connections->connection(assignment->second.connectionID);
            if (!assigned)
                return std::nullopt;
            const auto status = connections->statuses().find(assigned->id);
            if (status == connections->statuses().end() || status->second != ConnectionStatus::connected)
                return std::nullopt;
            return Target { *assigned, std::nullopt, connections->revision(assigned->id), assignment->second.model.id,
                assignment->second.effort };
        };
        auto resolved = co_await callOn(environment_.main, std::move(resolve));
        if (!resolved)
            continue;
        if (resolved->connection.kind != ModelKind::codex) {
            auto read = [keychain = environment_.keychain, assigned = resolved->connection] {
                return keychain ? keychain->readKey(assigned) : std::nullopt;
            };
            resolved->apiKey = co_await runBlocking(std::move(read));
        }
        const Uuid id = resolved->connection.id;
        auto revision = [&connections, id] { return connections->revision(id); };
        if (co_await callOn(environment_.main, std::move(revision)) == resolved->revision)
            co_return resolved;
    }
    co_return std::nullopt;
}

boost::asio::awaitable<ModelReply> ModelGateway::send(Target target, ModelTask task,
    std::optional<std::string> instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
    CancellationToken token)
{
    return actor_.call(&ModelGateway::sendIsolated, shared_from_this(), std::move(target), task,
        std::move(instructions), std::move(prompt), std::move(schema), std::move(images), std::move(token));
}

boost::asio::awaitable<ModelReply> ModelGateway::sendIsolated(Target target, ModelTask task,
    std::optional<std::string> instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
    CancellationToken token)
{
    if (!sendsImages(task))
        images.clear();
    const auto timeout = static_cast<double>(timeLimit(task).count());
    if (target.connection.kind == ModelKind::codex) {
        co_return co_await sendThroughCodex(target, std::move(instructions), std::move(prompt), std::move(schema),
            std::move(images), timeout, std::move(token));
    }
    auto request = ModelRequest::make(
        target.model, instructions, prompt, std::move(schema), std::move(images), target.effort);
    co_return co_await sendOverHttp(target, std::move(request), timeout, std::move(token));
}

boost::asio::awaitable<ModelReply> ModelGateway::sendOverHttp(
    const Target& target, ModelRequest request, double timeout, CancellationToken token)
{
    auto endpoint = ProviderEndpoint::make(
        target.connection.kind, target.connection.baseURL, target.apiKey, environment_.hosts);
    if (!endpoint)
        throw ModelFailure(ModelFailure::Code::connectionMissing);
    auto body = [client = environment_.client, request = std::move(request), endpoint = std::move(*endpoint),
                    timeout](CancellationToken callToken) { return client.send(request, endpoint, timeout, callToken); };
    const auto call = Task<ModelReply>::spawn(Runtime::shared().executor(), std::move(body));
    const Uuid id = Uuid::random();
    calls_.emplace(id, call);
    std::optional<ModelReply> reply;
    std::exception_ptr failure;
    {
        const auto cancellation = token.onCancel([call] { call.cancel(); });
        try {
            reply = co_await call.result();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    calls_.erase(id);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*reply);
}

boost::asio::awaitable<ModelReply> ModelGateway::sendThroughCodex(const Target& target,
    std::optional<std::string> instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
    double timeout, CancellationToken token)
{
    const auto executable = co_await environment_.codex->executableURL();
    try {
        co_return co_await environment_.codex->run(executable, target.model, target.effort,
            instructions.value_or(defaultCodexInstructions), std::move(prompt), std::move(schema), std::move(images),
            timeout, std::move(token));
    } catch (const ModelFailure&) {
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        codexLog().error(std::string("Codex 실행 실패: ") + error.what());
    }
    throw ModelFailure(ModelFailure::Code::codexFailed);
}

boost::asio::awaitable<std::size_t> ModelGateway::callCount()
{
    auto count = [self = shared_from_this()] { return self->calls_.size(); };
    return actor_.call(std::move(count));
}

} // namespace quorvel

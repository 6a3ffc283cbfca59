#include "Platform/DBus/DBusRelayBus.hpp"

#include "Foundation/Log.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusPeerCheck.hpp"

#include <atomic>
#include <deque>
#include <unordered_map>

#include <boost/asio/post.hpp>

namespace quorvel {
namespace {

const Log& dbusRelayBusLog()
{
    static const Log instance("relay");
    return instance;
}

} // namespace

// What is known about each sending connection. Touched on the connection's executor only.
struct DBusRelayBus::Senders : std::enable_shared_from_this<Senders> {
    enum class Verdict { unknown, accepted, refused };

    struct Sender {
        Verdict verdict = Verdict::unknown;
        bool asked = false;
        std::deque<MoveOnlyFunction<void()>> waiting;
    };

    // Decisions are kept per unique name, which a bus never gives out twice; the table is pruned
    // of decided senders when it grows.
    static constexpr std::size_t prunedAbove = 256;

    std::weak_ptr<DBusConnection> connection;
    SenderCheck acceptsSender;
    std::unordered_map<std::string, Sender> senders;

    void admit(const std::string& name, MoveOnlyFunction<void()> deliver)
    {
        if (senders.size() > prunedAbove)
            std::erase_if(senders, [](const auto& entry) { return entry.second.verdict != Verdict::unknown; });
        auto& sender = senders[name];
        switch (sender.verdict) {
        case Verdict::accepted:
            deliver();
            return;
        case Verdict::refused:
            return;
        case Verdict::unknown:
            break;
        }
        sender.waiting.push_back(std::move(deliver));
        if (sender.asked)
            return;
        const auto bus = connection.lock();
        if (!bus)
            return;
        sender.asked = true;
        checkDBusPeer(*bus, name, acceptsSender,
            [self = shared_from_this(), name](std::optional<std::string> refusal) { self->decide(name, refusal); });
    }

    void decide(const std::string& name, const std::optional<std::string>& refusal)
    {
        const auto it = senders.find(name);
        if (it == senders.end())
            return;
        auto& sender = it->second;
        auto waiting = std::move(sender.waiting);
        sender.waiting.clear();
        if (refusal) {
            sender.verdict = Verdict::refused;
            dbusRelayBusLog().notice("Ignoring relay messages from " + name + ": " + *refusal);
            return;
        }
        sender.verdict = Verdict::accepted;
        for (auto& deliver : waiting)
            deliver();
    }
};

namespace {

class DBusRelayListener final : public RelayListener {
public:
    DBusRelayListener(DBusMatch match, std::shared_ptr<std::atomic<bool>> active)
        : match_(std::move(match))
        , active_(std::move(active))
    {
    }
    ~DBusRelayListener() override { active_->store(false); }

private:
    DBusMatch match_;
    std::shared_ptr<std::atomic<bool>> active_;
};

} // namespace

DBusRelayBus::DBusRelayBus(std::shared_ptr<DBusConnection> connection, SenderCheck acceptsSender)
    : connection_(std::move(connection))
    , senders_(std::make_shared<Senders>())
{
    senders_->connection = connection_;
    senders_->acceptsSender = std::move(acceptsSender);
}

DBusRelayBus::~DBusRelayBus() = default;

void DBusRelayBus::send(const std::string& channel, const Fields& fields)
{
    connection_->emitSignal(objectPath, interfaceName, memberName, [channel, fields](DBusMessageWriter& writer) {
        writer.appendString(channel);
        writer.appendStringMap(fields);
    });
}

std::unique_ptr<RelayListener> DBusRelayBus::listen(const std::string& channel, Executor executor, Handler handler)
{
    // The bus filters on the channel where a match rule can name it; the check below stays for
    // channels that it cannot.
    const std::string rule = isMatchRuleValue(channel)
        ? dbusMatchRule(
            { { "type", "signal" }, { "interface", interfaceName }, { "member", memberName }, { "arg0", channel } })
        : dbusMatchRule({ { "type", "signal" }, { "interface", interfaceName }, { "member", memberName } });
    auto active = std::make_shared<std::atomic<bool>>(true);
    auto shared = std::make_shared<Handler>(std::move(handler));
    auto match = connection_->addMatch(
        rule, [senders = senders_, channel, executor, shared, active](DBusMessageReader& message) {
            if (message.readString() != channel)
                return;
            auto fields = message.readStringMap();
            senders->admit(
                std::string(message.sender()), [executor, shared, active, fields = std::move(fields)]() mutable {
                    boost::asio::post(executor, [shared, active, fields = std::move(fields)]() mutable {
                        if (active->load())
                            (*shared)(std::move(fields));
                    });
                });
        });
    return std::make_unique<DBusRelayListener>(std::move(match), std::move(active));
}

boost::asio::awaitable<void> DBusRelayBus::flush()
{
    return connection_->roundTrip();
}

} // namespace quorvel

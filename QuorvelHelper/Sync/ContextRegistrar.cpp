#include "QuorvelHelper/Sync/ContextRegistrar.hpp"

#include <limits>
#include <stdexcept>

#include "AppSupport/AppChannel.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/RunBlocking.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

std::shared_ptr<ContextRegistrar> ContextRegistrar::make(Environment environment)
{
    return std::shared_ptr<ContextRegistrar>(new ContextRegistrar(std::move(environment)));
}

ContextRegistrar::ContextRegistrar(Environment environment)
    : environment_(std::move(environment))
    , log_(environment_.baseIdentifier, "contexts")
    , observedSync_(currentSync())
{
}

Registration::Sync ContextRegistrar::currentSync() const
{
    // The app's switch of this server address (AppChannel::isSyncOn for the bundle's server).
    const bool isOn = !environment_.server
        || AppChannel::sharedBool(AppIdentity::syncKey(*environment_.server)).value_or(true);
    return isOn ? Registration::Sync::on : Registration::Sync::off;
}

void ContextRegistrar::noteAccountChange()
{
    observedSync_ = currentSync();
    if (accountGeneration_ == std::numeric_limits<Generation>::max()) {
        log_.fault("The account generation overflowed");
        std::terminate();
    }
    ++accountGeneration_;
}

void ContextRegistrar::noteCurrentContext(std::optional<std::int64_t> id, std::optional<Date> lastActivity)
{
    if (currentID_ && id != currentID_)
        leftContextIDs_.insert(*currentID_);
    currentID_ = id;
    currentLastActivity_ = lastActivity;
}

boost::asio::awaitable<AccountKeychain::HelperRead> ContextRegistrar::readKeychain() const
{
    if (!environment_.server)
        throw std::logic_error("The keyring is read only for a configured server");
    AccountKeychain keychain(
        *environment_.server, environment_.secrets, AppChannel::sharedDefaults(), environment_.baseIdentifier);
    auto read = [keychain = std::move(keychain)] { return keychain.helperRead(); };
    co_return co_await runBlocking(std::move(read));
}

ContextRegistrar::Connection ContextRegistrar::connect(
    AccountKeychain::Credentials credentials, Generation generation) const
{
    if (!environment_.server)
        throw std::logic_error("A connection needs a configured server");
    return Connection { AccountClient(*environment_.server, environment_.http), std::move(credentials.token),
        std::move(credentials.cipher), generation };
}

void ContextRegistrar::checkGeneration(const Connection& connection) const
{
    if (connection.generation != accountGeneration_)
        throw AccountChanged();
}

ContextRegistrar::FlowSignal ContextRegistrar::currentFlowSignal() const
{
    const auto state = AppChannel::flowState(environment_.clock->now());
    FlowSignal signal;
    signal.isOn = state.isOn();
    signal.endsAt = state.endsAt;
    signal.nextStart = signal.isOn ? std::nullopt : state.nextStart;
    signal.awaySince = RecordingSettings::flowAwaySince();
    if (const int hours = RecordingSettings::flowAutoOffHours(); hours >= 1)
        signal.autoOffSeconds = std::int64_t { hours } * 3600;
    signal.productiveBudget = ContextSettings::productiveBudget();
    return signal;
}

bool ContextRegistrar::needsHeartbeat() const
{
    return !reportedCurrentID_ || *reportedCurrentID_ != currentID_ || reportedFlow_ != currentFlowSignal();
}

} // namespace quorvel

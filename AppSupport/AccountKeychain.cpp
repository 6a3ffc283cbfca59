#include "AppSupport/AccountKeychain.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

const Log& accountKeychainLog()
{
    static const Log log("account");
    return log;
}

std::optional<AccountSession> decodedSession(const std::string& bytes)
{
    if (bytes.size() > AccountKeychain::maximumSessionSize)
        return std::nullopt;
    try {
        return AccountSession::decode(bytes);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

AccountKeychain::AccountKeychain(Url server, std::shared_ptr<SecretStore> secrets,
    std::shared_ptr<UserDefaults> sharedSettings, std::string_view baseIdentifier)
    : server_(std::move(server))
    , secrets_(std::move(secrets))
    , sharedSettings_(std::move(sharedSettings))
    , baseIdentifier_(baseIdentifier)
{
}

AccountKeychain AccountKeychain::forServer(Url server)
{
    return AccountKeychain(std::move(server), SecretStore::shared(), AppChannel::sharedDefaults(),
        AppChannel::baseIdentifier());
}

AccountKeychain::Item AccountKeychain::item(std::string_view serviceSuffix, std::string_view flagStem) const
{
    return Item { baseIdentifier_ + std::string(serviceSuffix), server_, std::string(flagStem) };
}

AccountKeychain::Item AccountKeychain::sessionItem() const
{
    return item(sessionServiceSuffix, sessionFlagStem);
}

AccountKeychain::Item AccountKeychain::syncKeyItem() const
{
    return item(syncKeyServiceSuffix, syncKeyFlagStem);
}

bool AccountKeychain::isShared(const Item& item) const
{
    const auto flag = sharedSettings_ ? sharedSettings_->object(item.flagKey()) : std::nullopt;
    const bool* value = flag ? flag->getIf<bool>() : nullptr;
    return value && *value;
}

AccountKeychain::ItemRead AccountKeychain::read(const Item& item) const
{
    try {
        auto found = secrets_->read(item.query());
        if (!found)
            return { ItemRead::Status::absent, {} };
        return { ItemRead::Status::found, std::move(found->secret) };
    } catch (const SecretStoreError& error) {
        accountKeychainLog().error("Reading " + item.service + " from the keyring failed: " + error.what());
        return { ItemRead::Status::failed, {} };
    }
}

AccountKeychain::ItemRead AccountKeychain::readShared(const Item& item) const
{
    if (!isShared(item))
        return { ItemRead::Status::absent, {} };
    return read(item);
}

std::optional<AccountSession> AccountKeychain::readSession() const
{
    const auto found = read(sessionItem());
    if (found.status != ItemRead::Status::found)
        return std::nullopt;
    return decodedSession(found.bytes);
}

std::optional<Bytes> AccountKeychain::readSyncKey() const
{
    const auto found = read(syncKeyItem());
    if (found.status == ItemRead::Status::failed)
        throw Unreadable();
    if (found.status == ItemRead::Status::absent || found.bytes.size() != 32)
        return std::nullopt;
    return Bytes(found.bytes.begin(), found.bytes.end());
}

bool AccountKeychain::write(ByteView data, const Item& item) const
{
    try {
        secrets_->save(item.query(), textOf(data), {}, item.service);
    } catch (const SecretStoreError& error) {
        accountKeychainLog().error("Storing " + item.service + " in the keyring failed: " + error.what());
        return false;
    }
    // The keyring keeps no per-program access list: every stored item is readable by the helper.
    if (sharedSettings_ && !isShared(item)) {
        try {
            sharedSettings_->set(item.flagKey(), SettingsValue(true));
        } catch (const SettingsError& error) {
            accountKeychainLog().error("The helper cannot be told of " + item.service + ": " + error.what());
        }
    }
    return true;
}

void AccountKeychain::remove(const Item& item) const
{
    try {
        secrets_->remove(item.query());
    } catch (const SecretStoreError& error) {
        accountKeychainLog().error("Deleting " + item.service + " from the keyring failed: " + error.what());
    }
    if (!sharedSettings_)
        return;
    try {
        sharedSettings_->removeObject(item.flagKey());
    } catch (const SettingsError& error) {
        accountKeychainLog().error("The flag of " + item.service + " cannot be removed: " + error.what());
    }
}

AccountKeychain::HelperRead AccountKeychain::helperRead() const
{
    using Kind = HelperRead::Kind;
    const auto session = readShared(sessionItem());
    if (session.status == ItemRead::Status::failed)
        return { Kind::unreadable, std::nullopt };
    if (session.status == ItemRead::Status::absent)
        return { Kind::signedOut, std::nullopt };
    auto decoded = decodedSession(session.bytes);
    if (!decoded)
        return { Kind::signedOut, std::nullopt };

    const auto key = readShared(syncKeyItem());
    if (key.status == ItemRead::Status::failed)
        return { Kind::unreadable, std::nullopt };
    if (key.status == ItemRead::Status::absent || key.bytes.size() != 32)
        return { Kind::waitingForKey, std::nullopt };
    return { Kind::signedIn, Credentials { std::move(decoded->token), SyncCipher(byteView(key.bytes)) } };
}

} // namespace quorvel

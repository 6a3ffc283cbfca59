#include "ModelCore/ModelKeychain.hpp"

#include "Foundation/Log.hpp"
#include "Foundation/Utf8.hpp"
#include "ModelCore/ModelConnection.hpp"

namespace quorvel {
namespace {

constexpr std::string_view helperSuffix = ".helper";

std::string addressText(const std::optional<Url>& baseURL)
{
    return baseURL ? baseURL->text() : std::string();
}

const Log& modelKeychainLog()
{
    static const Log log("model");
    return log;
}

} // namespace

ModelKeychain::ModelKeychain(std::shared_ptr<SecretStore> store, std::string_view bundleIdentifier)
    : store_(std::move(store))
{
    if (bundleIdentifier.ends_with(helperSuffix))
        bundleIdentifier.remove_suffix(helperSuffix.size());
    service_ = std::string(bundleIdentifier) + ".model-api-key";
}

SecretStore::ItemKey ModelKeychain::query(const Uuid& id) const
{
    return { service_, id.text() };
}

bool ModelKeychain::saveKey(std::string_view key, const Uuid& id, const std::optional<Url>& baseURL) const
{
    try {
        store_->save(query(id), key, { { std::string(addressAttribute), addressText(baseURL) } }, service_);
        return true;
    } catch (const SecretStoreError& error) {
        modelKeychainLog().error(std::string("Saving a model API key failed: ") + error.what());
        return false;
    }
}

bool ModelKeychain::updateAddress(const Uuid& id, const std::optional<Url>& baseURL) const
{
    try {
        store_->updateAttributes(query(id), { { std::string(addressAttribute), addressText(baseURL) } });
        return true;
    } catch (const SecretStoreError& error) {
        modelKeychainLog().error(std::string("Moving a model API key to a new address failed: ") + error.what());
        return false;
    }
}

std::optional<std::string> ModelKeychain::readKey(const ModelConnection& connection) const
{
    std::optional<SecretStore::Item> item;
    try {
        item = store_->read(query(connection.id));
    } catch (const SecretStoreError& error) {
        modelKeychainLog().error(std::string("Reading a model API key failed: ") + error.what());
        return std::nullopt;
    }
    if (!item)
        return std::nullopt;
    // A key saved for another address is never sent to this one; an item that names no address
    // (written before keys kept theirs) is read wherever the connection points.
    const auto address = item->attributes.find(addressAttribute);
    if (address != item->attributes.end() && address->second != addressText(connection.baseURL))
        return std::nullopt;
    if (!isValidUtf8(item->secret))
        return std::nullopt;
    return std::move(item->secret);
}

void ModelKeychain::removeKey(const Uuid& id) const
{
    try {
        store_->remove(query(id));
    } catch (const SecretStoreError& error) {
        modelKeychainLog().error(std::string("Deleting a model API key failed: ") + error.what());
    }
}

} // namespace quorvel

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Url.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Secrets/SecretStore.hpp"

namespace quorvel {

struct ModelConnection;

// The API keys of model connections: one keyring item per connection (service "<base bundle
// identifier>.model-api-key", account the connection's UUID text), holding the key and, as the
// attribute "baseURL", the address it was saved for (empty for the providers' own endpoints). A
// key is handed out only for that address: an item whose address is missing or differs reads as
// no key, so an address edited in the settings file never sends a key elsewhere. Nothing is ever
// kept in the clear; without a keyring saving fails. Calls block on the keyring.
class ModelKeychain {
public:
    static constexpr std::string_view addressAttribute = "baseURL";

    // `bundleIdentifier` is the running program's; the helper's ".helper" is dropped, so app and
    // helper share the items.
    ModelKeychain(std::shared_ptr<SecretStore> store, std::string_view bundleIdentifier);

    const std::string& service() const { return service_; }
    SecretStore::ItemKey query(const Uuid& id) const;

    // Creates or replaces the item with the key and the address; false when the keyring failed.
    bool saveKey(std::string_view key, const Uuid& id, const std::optional<Url>& baseURL) const;
    // Moves an existing item to a new address, keeping its key; true also when there is no item.
    bool updateAddress(const Uuid& id, const std::optional<Url>& baseURL) const;
    // The key saved for the connection's current address; none for no item, another or no
    // address, bytes that are not UTF-8, or a keyring that cannot be read.
    std::optional<std::string> readKey(const ModelConnection& connection) const;
    // Deletes the item; a missing item or keyring is not an error.
    void removeKey(const Uuid& id) const;

private:
    std::shared_ptr<SecretStore> store_;
    std::string service_;
};

} // namespace quorvel

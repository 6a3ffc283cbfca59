#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// The Secret Service could not be reached or refused the operation (no service on the session
// bus, a locked collection without a prompter, a D-Bus failure). Never "no such item".
class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Secrets of the user, kept by the desktop's keyring. An item is found by its service and
// account; it may carry further attributes (the address a key was saved for) that a reader
// checks before it uses the secret. Nothing is ever written anywhere else: without a keyring a
// save fails. Calls block while the keyring answers.
//
//     auto store = SecretStore::shared();
//     store->save({"co.brenlow.quorvel.model-api-key", id}, key, {{"baseURL", url}}, "Quorvel API key");
//     if (auto item = store->read({"co.brenlow.quorvel.model-api-key", id})) use(item->secret);
class SecretStore {
public:
    using Attributes = std::map<std::string, std::string, std::less<>>;

    struct ItemKey {
        std::string service;
        std::string account;
    };

    struct Item {
        std::string secret;
        Attributes attributes; // the further attributes, without service and account
    };

    // The attribute names of the item key; further attributes must not use them.
    static constexpr std::string_view serviceAttribute = "service";
    static constexpr std::string_view accountAttribute = "account";

    virtual ~SecretStore() = default;

    // The Secret Service on the session bus (libsecret), made on first use.
    static std::shared_ptr<SecretStore> shared();

    // Creates the item in the default collection, or gives the existing one the new secret,
    // further attributes (replacing all earlier ones) and label. Throws SecretStoreError.
    virtual void save(const ItemKey& key, std::string_view secret, const Attributes& attributes, std::string_view label)
        = 0;
    // None when there is no such item. Throws SecretStoreError.
    virtual std::optional<Item> read(const ItemKey& key) = 0;
    // Replaces the further attributes of an existing item, keeping its secret; false when there
    // is no such item. Throws SecretStoreError.
    virtual bool updateAttributes(const ItemKey& key, const Attributes& attributes) = 0;
    // Deletes the item; false when there was none. Throws SecretStoreError.
    virtual bool remove(const ItemKey& key) = 0;
};

} // namespace quorvel

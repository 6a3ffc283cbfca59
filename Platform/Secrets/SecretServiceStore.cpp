#include "Platform/Secrets/SecretServiceStore.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <vector>

namespace quorvel {
namespace {

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct TableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

using Table = std::unique_ptr<GHashTable, TableDeleter>;
using Service = std::unique_ptr<SecretService, ObjectDeleter>;
using ItemHandle = std::unique_ptr<SecretItem, ObjectDeleter>;

// Throws SecretStoreError with the error's message when there is one.
void check(GError* error, std::string_view doing)
{
    if (!error)
        return;
    const std::unique_ptr<GError, ErrorDeleter> owned(error);
    throw SecretStoreError(std::string("The Secret Service failed to ") + std::string(doing) + ": " + owned->message);
}

Table table()
{
    return Table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
}

void insert(GHashTable* into, std::string_view name, std::string_view value)
{
    g_hash_table_insert(into, g_strndup(name.data(), name.size()), g_strndup(value.data(), value.size()));
}

Table keyAttributes(const SecretStore::ItemKey& key)
{
    auto attributes = table();
    insert(attributes.get(), SecretStore::serviceAttribute, key.service);
    insert(attributes.get(), SecretStore::accountAttribute, key.account);
    return attributes;
}

Table allAttributes(const SecretStore::ItemKey& key, const SecretStore::Attributes& further)
{
    auto attributes = keyAttributes(key);
    for (const auto& [name, value] : further) {
        if (name == SecretStore::serviceAttribute || name == SecretStore::accountAttribute)
            throw std::invalid_argument("A further attribute may not be named \"" + name + "\"");
        insert(attributes.get(), name, value);
    }
    return attributes;
}

Service connect()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    check(error, "open a session");
    if (!service)
        throw SecretStoreError("The Secret Service is not available");
    return Service(service);
}

// The items of the key, their secrets loaded when asked for; unlocking may be refused.
std::vector<ItemHandle> search(SecretService* service, const SecretStore::ItemKey& key, bool loadSecrets)
{
    const auto attributes = keyAttributes(key);
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
    GError* error = nullptr;
    GList* found = secret_service_search_sync(service, nullptr, attributes.get(), flags, nullptr, &error);
    std::vector<ItemHandle> items;
    for (GList* entry = found; entry; entry = entry->next)
        items.emplace_back(static_cast<SecretItem*>(entry->data));
    g_list_free(found);
    check(error, "search the keyring");
    return items;
}

std::unique_ptr<SecretValue, ValueDeleter> valueOf(std::string_view secret)
{
    return std::unique_ptr<SecretValue, ValueDeleter>(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
}

} // namespace

void SecretServiceStore::save(
    const ItemKey& key, std::string_view secret, const Attributes& attributes, std::string_view label)
{
    const auto wanted = allAttributes(key, attributes);
    const std::string labelText(label);
    const auto value = valueOf(secret);
    std::lock_guard lock(mutex_);
    const auto service = connect();
    auto items = search(service.get(), key, false);
    GError* error = nullptr;
    if (items.empty()) {
        secret_service_store_sync(service.get(), nullptr, wanted.get(), SECRET_COLLECTION_DEFAULT, labelText.c_str(),
            value.get(), nullptr, &error);
        check(error, "store an item");
        return;
    }
    SecretItem* item = items.front().get();
    secret_item_set_secret_sync(item, value.get(), nullptr, &error);
    check(error, "replace a secret");
    secret_item_set_attributes_sync(item, nullptr, wanted.get(), nullptr, &error);
    check(error, "replace the attributes of an item");
    secret_item_set_label_sync(item, labelText.c_str(), nullptr, &error);
    check(error, "label an item");
    // One item per key: copies that another client made go.
    for (std::size_t index = 1; index < items.size(); ++index) {
        secret_item_delete_sync(items[index].get(), nullptr, &error);
        check(error, "delete a duplicate item");
    }
}

std::optional<SecretStore::Item> SecretServiceStore::read(const ItemKey& key)
{
    std::lock_guard lock(mutex_);
    const auto service = connect();
    const auto items = search(service.get(), key, true);
    if (items.empty())
        return std::nullopt;
    SecretItem* handle = items.front().get();
    const std::unique_ptr<SecretValue, ValueDeleter> value(secret_item_get_secret(handle));
    if (!value)
        throw SecretStoreError("The Secret Service did not hand out the secret of an item");
    Item item;
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    item.secret.assign(data, length);
    const Table attributes(secret_item_get_attributes(handle));
    GHashTableIter iterator;
    gpointer name = nullptr;
    gpointer text = nullptr;
    g_hash_table_iter_init(&iterator, attributes.get());
    while (g_hash_table_iter_next(&iterator, &name, &text)) {
        const std::string_view attribute(static_cast<const char*>(name));
        if (attribute == serviceAttribute || attribute == accountAttribute || attribute == "xdg:schema")
            continue;
        item.attributes.emplace(attribute, static_cast<const char*>(text));
    }
    return item;
}

bool SecretServiceStore::updateAttributes(const ItemKey& key, const Attributes& attributes)
{
    const auto wanted = allAttributes(key, attributes);
    std::lock_guard lock(mutex_);
    const auto service = connect();
    const auto items = search(service.get(), key, false);
    if (items.empty())
        return false;
    for (const auto& item : items) {
        GError* error = nullptr;
        secret_item_set_attributes_sync(item.get(), nullptr, wanted.get(), nullptr, &error);
        check(error, "replace the attributes of an item");
    }
    return true;
}

bool SecretServiceStore::remove(const ItemKey& key)
{
    const auto attributes = keyAttributes(key);
    std::lock_guard lock(mutex_);
    const auto service = connect();
    GError* error = nullptr;
    const bool removed = secret_service_clear_sync(service.get(), nullptr, attributes.get(), nullptr, &error);
    check(error, "delete an item");
    return removed;
}

std::shared_ptr<SecretStore> SecretStore::shared()
{
    static const std::shared_ptr<SecretStore> store = std::make_shared<SecretServiceStore>();
    return store;
}

} // namespace quorvel

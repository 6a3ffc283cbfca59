#pragma once

#include <map>
#include <string>

#include "Platform/Secrets/SecretStore.hpp"

namespace quorvel::test {

// A keyring in memory that can be told to fail.
class MemorySecretStore : public SecretStore {
public:
    void save(const ItemKey& key, std::string_view secret, const Attributes& attributes, std::string_view) override
    {
        check();
        items[key.service + "/" + key.account] = { std::string(secret), attributes };
    }
    std::optional<Item> read(const ItemKey& key) override
    {
        check();
        const auto found = items.find(key.service + "/" + key.account);
        return found == items.end() ? std::nullopt : std::optional(found->second);
    }
    bool updateAttributes(const ItemKey& key, const Attributes& attributes) override
    {
        check();
        ++attributeUpdates;
        const auto found = items.find(key.service + "/" + key.account);
        if (found == items.end())
            return false;
        found->second.attributes = attributes;
        return true;
    }
    bool remove(const ItemKey& key) override
    {
        check();
        return items.erase(key.service + "/" + key.account) > 0;
    }

    std::map<std::string, Item> items;
    int attributeUpdates = 0;
    bool failing = false;

private:
    void check() const
    {
        if (failing)
            throw SecretStoreError("no keyring");
    }
};

} // namespace quorvel::test

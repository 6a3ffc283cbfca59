#pragma once

#include <mutex>

#include "Platform/Secrets/SecretStore.hpp"

namespace quorvel {

// The Secret Service (org.freedesktop.secrets) through libsecret, on the process's session bus
// (the first one the process connects to stays its bus). Items carry no schema name, only their
// attributes, so other Secret Service clients (secret-tool) find them by "service" and "account".
// Calls are serialized.
class SecretServiceStore : public SecretStore {
public:
    void save(
        const ItemKey& key, std::string_view secret, const Attributes& attributes, std::string_view label) override;
    std::optional<Item> read(const ItemKey& key) override;
    bool updateAttributes(const ItemKey& key, const Attributes& attributes) override;
    bool remove(const ItemKey& key) override;

private:
    std::mutex mutex_;
};

} // namespace quorvel

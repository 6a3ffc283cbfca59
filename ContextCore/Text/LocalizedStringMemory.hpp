#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

// The process's cache of resolved texts, keyed by key, table and locale; one key with different
// argument values keeps one entry per value. Holds at most `limit` texts: when full it empties
// itself and starts again. Safe to use from any thread; resolution runs outside the lock.
class LocalizedStringMemory {
public:
    static constexpr std::size_t limit = 2000;

    // Resolves a resource in a locale when the cache has no text for it.
    using Resolver = std::function<std::string(const LocalizedStringResource&, std::string_view localeIdentifier)>;

    explicit LocalizedStringMemory(Resolver resolver);

    // The cache behind `localizedString`, resolving from the string tables.
    static LocalizedStringMemory& shared();

    std::string string(const LocalizedStringResource& resource, std::string_view localeIdentifier);

    std::size_t count() const;
    void removeAll();

private:
    struct Key {
        std::string key;
        std::string table;
        std::string locale;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        std::string value; // the resource's default value, argument values included
        std::string string;
    };

    Resolver resolver_;
    mutable std::mutex mutex_;
    std::map<Key, std::vector<Entry>> entries_;
    std::size_t count_ = 0;
};

} // namespace quorvel

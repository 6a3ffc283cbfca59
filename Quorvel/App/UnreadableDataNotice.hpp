#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/StoreFailure.hpp"

namespace quorvel {

class UserDefaults;

// What the app could not read at launch, for the alert that tells the user so: settings files
// that do not parse (each kept aside as a copy, the default settings in use instead) and a store
// file that cannot be opened (left as it is). Without it such a start looks like a first one.
//
//     const auto notice = UnreadableDataNotice::find(*UserDefaults::standard(), storeFile, failure);
//     if (!notice.isEmpty())
//         show(notice.title(language), notice.paragraphs(language));
struct UnreadableDataNotice {
    struct SettingsFile {
        std::filesystem::path file;
        std::string reason;
        std::optional<std::filesystem::path> copy; // none when it could not be moved aside
        bool tooLarge = false; // not read at all for its size
        bool operator==(const SettingsFile&) const = default;
    };
    struct StoreFile {
        std::filesystem::path file;
        StoreFailure::Kind reason = StoreFailure::Kind::other; // told in the user's words
        bool operator==(const StoreFile&) const = default;
    };

    std::vector<SettingsFile> settings;
    std::optional<StoreFile> store;

    // Keeps every domain of the search list that cannot be read aside (or notes why it could
    // not), and notes the store's failure to open when there is one.
    static UnreadableDataNotice find(
        const UserDefaults& standard, const std::filesystem::path& storeFile, const std::optional<StoreFailure>& storeFailure);

    bool isEmpty() const { return settings.empty() && !store; }
    std::string title(AppLanguage::Resolved language) const;
    // One paragraph per file: what could not be read, why, where its copy is and what is used
    // instead. Why the store would not open is said in the user's words, never the libraries'.
    std::vector<std::string> paragraphs(AppLanguage::Resolved language) const;
};

} // namespace quorvel

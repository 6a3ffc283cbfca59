#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AccountCore/AccountSession.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Secrets/SecretStore.hpp"

namespace quorvel {

class UserDefaults;

// The two secrets of the signed-in account that the app keeps in the keyring for the helper: the
// account session (its JSON) and the raw 32-byte sync key. Each server address has its own pair
// of items (service "<base identifier>.account-session" or ".sync-key", account the address
// text), and each item a Bool flag in the shared settings ("<flag stem>.<address>") that is set
// once the item is stored: the helper reads an item only while its flag is true. The app writes,
// reads and deletes; the helper only reads (helperRead). A value without state of its own; calls
// block on the keyring, so callers on the main executor run them on the worker pool.
//
//     const auto keychain = AccountKeychain::forServer(*AppChannel::serverURL());
//     keychain.write(byteView(session.encoded()), keychain.sessionItem());
class AccountKeychain {
public:
    static constexpr std::string_view sessionServiceSuffix = ".account-session";
    static constexpr std::string_view syncKeyServiceSuffix = ".sync-key";
    static constexpr std::string_view sessionFlagStem = "accountSessionSharedWithHelper";
    static constexpr std::string_view syncKeyFlagStem = "syncKeySharedWithHelper";
    // Session data longer than this is not decoded: it reads as no session.
    static constexpr std::size_t maximumSessionSize = 64 * 1024;

    // One item of the pair.
    struct Item {
        std::string service;
        Url server; // its text is the item's account and the second half of the flag key
        std::string sharedKey; // the flag key's stem

        SecretStore::ItemKey query() const { return { service, server.text() }; }
        std::string flagKey() const { return sharedKey + "." + server.text(); }
    };

    // An item as the keyring gave it: its bytes, no item, or a keyring that could not be read.
    struct ItemRead {
        enum class Status { found, absent, failed };
        Status status = Status::absent;
        std::string bytes; // when found
    };

    // The sync key item exists but the keyring refused to hand it out.
    class Unreadable : public std::runtime_error {
    public:
        Unreadable() : std::runtime_error("The sync key cannot be read from the keyring") {}
    };

    // What the helper finds at the start of a sync run.
    struct Credentials {
        std::string token;
        SyncCipher cipher;
    };
    struct HelperRead {
        enum class Kind {
            signedIn, // both items read: `credentials` holds the token and the cipher of the key
            waitingForKey, // a session, but no usable sync key yet
            signedOut, // no usable session
            unreadable, // the keyring failed (no service, a locked collection, a bus failure)
        };
        Kind kind = Kind::signedOut;
        std::optional<Credentials> credentials;
    };

    // `sharedSettings` is the suite both programs share (none when it cannot be opened);
    // `baseIdentifier` the bundle identifier without the helper's ".helper".
    AccountKeychain(Url server, std::shared_ptr<SecretStore> secrets, std::shared_ptr<UserDefaults> sharedSettings,
        std::string_view baseIdentifier);
    // The process's keyring, shared suite and base identifier.
    static AccountKeychain forServer(Url server);

    const Url& server() const { return server_; }
    Item sessionItem() const;
    Item syncKeyItem() const;

    // The item from the keyring, whatever its flag.
    ItemRead read(const Item& item) const;
    // The item for the helper: absent, without asking the keyring, unless its flag is true.
    ItemRead readShared(const Item& item) const;

    // The app's reads. The session: none for no item, a failed read or data that is not a
    // session. The sync key: none for no item or data that is not 32 bytes; throws Unreadable
    // when the keyring fails.
    std::optional<AccountSession> readSession() const;
    std::optional<Bytes> readSyncKey() const;

    // Stores the data as the item's secret (creating or replacing the item) and sets its flag;
    // false, with nothing stored anywhere, when the keyring fails.
    bool write(ByteView data, const Item& item) const;
    // Deletes the item, then its flag key. A keyring failure is logged, not reported.
    void remove(const Item& item) const;

    // The helper's answer from both items, session first: a keyring failure on the session is
    // unreadable whatever the key, and a missing session hides the key's state.
    HelperRead helperRead() const;

private:
    Item item(std::string_view serviceSuffix, std::string_view flagStem) const;
    // The item's flag holds the Bool true.
    bool isShared(const Item& item) const;

    Url server_;
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<UserDefaults> sharedSettings_;
    std::string baseIdentifier_;
};

} // namespace quorvel

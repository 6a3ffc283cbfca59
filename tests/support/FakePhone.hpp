#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Sync/Registration+Records.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Json.hpp"
#include "tests/support/FakeAccountServer.hpp"

namespace quorvel::test {

// The phone companion as the helper meets it on the fake account server: it holds the sync key
// (handed in, or carried by a pairing it redeems), leaves its requests on the server with names
// and note texts sealed under that key, and opens what the Mac uploaded.
//
//     FakePhone phone(server, syncKey);
//     phone.changeContext(12, "closed", std::nullopt, 1741946400500);
//     ... the helper runs ...
//     std::optional<Json> context = phone.record("contexts/12");
class FakePhone {
public:
    FakePhone(FakeAccountServer& server, ByteView syncKey);
    // Redeems the pairing code the Mac shows (its QR text) and keeps the sync key it carries.
    // Throws what the account client or the unwrapping throws.
    static FakePhone paired(FakeAccountServer& server, std::string_view pairingCode);

    const SyncCipher& cipher() const { return cipher_; }

    // Requests for the Mac, each added to those the server holds. `status` is "open" or
    // "closed", `kind` "created", "updated" or "deleted"; times are Unix milliseconds. A text of
    // `sealedWith` is sealed under that key instead of the phone's.
    void changeContext(std::int64_t contextId, std::optional<std::string> status, std::optional<bool> pinned,
        std::int64_t requestedAt);
    void changeNote(std::int64_t noteId, std::int64_t contextId, const std::string& kind,
        const std::optional<std::string>& text, std::optional<std::int64_t> createdAt, std::int64_t requestedAt,
        const SyncCipher* sealedWith = nullptr);
    // Replaces any flow request the server holds.
    void switchFlow(bool on, std::int64_t requestedAt);
    void createContext(std::int64_t id, const std::string& name, const std::string& productivity,
        std::int64_t createdAt, std::optional<std::int64_t> projectId = std::nullopt, bool projectSetByUser = false,
        const SyncCipher* sealedWith = nullptr);

    // What the Mac uploaded. The record at the path ("contexts/12") with every sealed text in it
    // opened; none when there is none or a text does not open.
    std::optional<Json> record(const std::string& path) const;
    // The path an app or site key's icon goes to, and the picture stored there (opened PNG).
    std::string iconPath(Registration::AppSite::Kind kind, std::string_view key) const;
    std::optional<Bytes> icon(Registration::AppSite::Kind kind, std::string_view key) const;

private:
    // Appends the request to the list `path` holds under "changes" (or `member`).
    void append(const std::string& path, const std::string& member, Json request);
    // Every sealed text in `value` opened, in place.
    void open(Json& value) const;

    FakeAccountServer& server_;
    SyncCipher cipher_;
};

} // namespace quorvel::test

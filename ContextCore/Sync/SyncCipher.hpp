#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Sync/AesGcm.hpp"
#include "ContextCore/Sync/CipherFailure.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// End-to-end encryption of the text fields and icons mirrored to the account server, under the
// 32-byte sync key that only the user's devices hold. Sealing is deterministic: the nonce is
// derived from the key, the field and the plaintext, so an unchanged field seals to the same
// value and a sealed app or site key can name a server path. Three wire forms:
//   sealed box   nonce (12) | AES-256-GCM ciphertext | tag (16)
//   sealed text  "e1." + base64url (no padding) of the sealed box; "" stays ""
//   sealed data  0x01 | sealed box
// An immutable value; copies may be used from any thread.
class SyncCipher {
public:
    // The field a value belongs to. Its raw value enters the nonce derivation, so the raw
    // values are part of the wire format.
    enum class Field {
        projectName,
        contextName,
        contextAbout,
        contextLatest,
        sessionName,
        activityText,
        noteText,
        noteAgent,
        appSiteApp,
        appSiteSite,
        iconApp,
        iconSite,
    };
    friend constexpr auto rawValueTable(Field)
    {
        return std::to_array<RawValueCase<Field>>({
            {Field::projectName, "project.name"},
            {Field::contextName, "context.name"},
            {Field::contextAbout, "context.about"},
            {Field::contextLatest, "context.latest"},
            {Field::sessionName, "session.name"},
            {Field::activityText, "activity.text"},
            {Field::noteText, "note.text"},
            {Field::noteAgent, "note.agent"},
            {Field::appSiteApp, "appsite.app"},
            {Field::appSiteSite, "appsite.site"},
            {Field::iconApp, "icon.app"},
            {Field::iconSite, "icon.site"},
        });
    }

    static constexpr std::string_view textPrefix = "e1.";
    static constexpr std::uint8_t dataVersion = 0x01;

    // Derives the cipher's keys; throws CipherFailure(invalidKey) unless `key` is 32 bytes.
    explicit SyncCipher(ByteView key);

    // A new random sync key from the system's secure random source.
    static Bytes generateKey();

    // 16 bytes derived from the key, as 22 base64url characters: names the key without
    // revealing it.
    const std::string& keyID() const { return keyID_; }

    std::string seal(std::string_view text, Field field) const;
    // Throws CipherFailure: malformed (form, base64url, length, not UTF-8) or unauthenticated.
    std::string open(std::string_view sealedText) const;

    Bytes sealData(ByteView bytes, Field field) const;
    // Throws CipherFailure: malformed or unauthenticated.
    Bytes openData(ByteView sealedData) const;

    // The sealed box shared by both forms, for callers that assemble a form themselves.
    Bytes sealedBox(ByteView plaintext, Field field) const;

    friend bool operator==(const SyncCipher&, const SyncCipher&) = default;

private:
    Bytes openBox(ByteView box) const;

    std::string keyID_;
    AesGcm::Key sealKey_;
    AesGcm::Key nonceKey_;
};

} // namespace quorvel

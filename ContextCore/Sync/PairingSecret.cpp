#include "ContextCore/Sync/PairingSecret.hpp"

#include <algorithm>

#include "ContextCore/Sync/Hkdf.hpp"
#include "Foundation/Hashing.hpp"

namespace quorvel {

namespace {

// Fixed labels, distinct from each other and from the sync cipher's; the phone uses the same.
constexpr std::string_view lookupLabel = "quorvel.pairing.lookup.id.1";
constexpr std::string_view wrapKeyLabel = "quorvel.pairing.wrapkey.1";
constexpr std::string_view additionalDataLabel = "quorvel.pairing.wrap";
static_assert(lookupLabel.size() == 27 && wrapKeyLabel.size() == 25 && additionalDataLabel.size() == 20);

constexpr std::size_t syncKeySize = 32;
constexpr std::size_t wrappedSize = AesGcm::boxOverhead + syncKeySize;

} // namespace

PairingSecret PairingSecret::generate()
{
    Secret secret;
    const auto random = randomBytes(secret.size());
    std::copy(random.begin(), random.end(), secret.begin());
    return PairingSecret(secret);
}

PairingSecret::PairingSecret(const Secret& secret)
{
    const auto lookupBytes = hkdfSha256(secret, lookupLabel, 32);
    lookup_ = base64UrlEncode(lookupBytes);
    lookupHash_ = base64UrlEncode(sha256(lookupBytes));
    qrString_ = std::string(codePrefix) + base64UrlEncode(secret);
    wrapKey_ = AesGcm::key(hkdfSha256(secret, wrapKeyLabel, wrapKey_.size()));
}

PairingSecret PairingSecret::fromQRString(std::string_view code)
{
    if (!code.starts_with(codePrefix))
        throw CipherFailure(CipherFailure::Code::malformed);
    const auto bytes = base64UrlDecode(code.substr(codePrefix.size()));
    Secret secret;
    if (!bytes || bytes->size() != secret.size())
        throw CipherFailure(CipherFailure::Code::malformed);
    std::copy(bytes->begin(), bytes->end(), secret.begin());
    return PairingSecret(secret);
}

std::string PairingSecret::wrap(ByteView syncKey) const
{
    if (syncKey.size() != syncKeySize)
        throw CipherFailure(CipherFailure::Code::invalidKey);
    AesGcm::Nonce nonce;
    const auto random = randomBytes(nonce.size());
    std::copy(random.begin(), random.end(), nonce.begin());
    return base64UrlEncode(AesGcm::seal(wrapKey_, nonce, byteView(additionalDataLabel), syncKey));
}

Bytes PairingSecret::unwrap(std::string_view wrappedKey) const
{
    const auto box = base64UrlDecode(wrappedKey);
    if (!box || box->size() != wrappedSize)
        throw CipherFailure(CipherFailure::Code::malformed);
    auto key = AesGcm::open(wrapKey_, byteView(additionalDataLabel), *box);
    if (!key)
        throw CipherFailure(CipherFailure::Code::unauthenticated);
    return std::move(*key);
}

} // namespace quorvel

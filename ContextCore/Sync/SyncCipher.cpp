#include "ContextCore/Sync/SyncCipher.hpp"

#include <algorithm>

#include "ContextCore/Sync/Hkdf.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel {

namespace {

// Fixed labels of the key derivation and of the additional data. Every program that seals or
// opens sync data, the phone companion included, uses exactly these bytes.
constexpr std::string_view sealKeyLabel = "quorvel.sync.field.seal.1";
constexpr std::string_view nonceKeyLabel = "quorvel.sync.field.nonce.1";
constexpr std::string_view keyIDLabel = "quorvel.sync.field.key-id.1";
constexpr std::string_view additionalDataLabel = "quorvel.sync.field.1";
static_assert(sealKeyLabel.size() == 25 && nonceKeyLabel.size() == 26 && keyIDLabel.size() == 27);
static_assert(additionalDataLabel.size() == 20);

constexpr std::size_t keySize = 32;
constexpr std::size_t keyIDSize = 16;

} // namespace

SyncCipher::SyncCipher(ByteView key)
{
    if (key.size() != keySize)
        throw CipherFailure(CipherFailure::Code::invalidKey);
    sealKey_ = AesGcm::key(hkdfSha256(key, sealKeyLabel, keySize));
    nonceKey_ = AesGcm::key(hkdfSha256(key, nonceKeyLabel, keySize));
    keyID_ = base64UrlEncode(hkdfSha256(key, keyIDLabel, keyIDSize));
}

Bytes SyncCipher::generateKey() { return randomBytes(keySize); }

Bytes SyncCipher::sealedBox(ByteView plaintext, Field field) const
{
    // nonce = HMAC-SHA256(nonceKey, raw value | 0x00 | plaintext)[0..12)
    Bytes message = bytesOf(rawValue(field));
    message.push_back(0x00);
    message.insert(message.end(), plaintext.begin(), plaintext.end());
    const auto mac = hmacSha256(nonceKey_, message);
    AesGcm::Nonce nonce;
    std::copy_n(mac.begin(), nonce.size(), nonce.begin());
    return AesGcm::seal(sealKey_, nonce, byteView(additionalDataLabel), plaintext);
}

std::string SyncCipher::seal(std::string_view text, Field field) const
{
    if (text.empty())
        return {};
    return std::string(textPrefix) + base64UrlEncode(sealedBox(byteView(text), field));
}

std::string SyncCipher::open(std::string_view sealedText) const
{
    if (sealedText.empty())
        return {};
    if (!sealedText.starts_with(textPrefix))
        throw CipherFailure(CipherFailure::Code::malformed);
    const auto box = base64UrlDecode(sealedText.substr(textPrefix.size()));
    if (!box)
        throw CipherFailure(CipherFailure::Code::malformed);
    auto text = textOf(openBox(*box));
    if (!isValidUtf8(text))
        throw CipherFailure(CipherFailure::Code::malformed);
    return text;
}

Bytes SyncCipher::sealData(ByteView bytes, Field field) const
{
    Bytes data {dataVersion};
    const auto box = sealedBox(bytes, field);
    data.insert(data.end(), box.begin(), box.end());
    return data;
}

Bytes SyncCipher::openData(ByteView sealedData) const
{
    if (sealedData.empty() || sealedData.front() != dataVersion)
        throw CipherFailure(CipherFailure::Code::malformed);
    return openBox(sealedData.subspan(1));
}

Bytes SyncCipher::openBox(ByteView box) const
{
    if (box.size() < AesGcm::boxOverhead)
        throw CipherFailure(CipherFailure::Code::malformed);
    auto plaintext = AesGcm::open(sealKey_, byteView(additionalDataLabel), box);
    if (!plaintext)
        throw CipherFailure(CipherFailure::Code::unauthenticated);
    return std::move(*plaintext);
}

} // namespace quorvel

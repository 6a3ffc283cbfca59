#include "ContextCore/Sync/AesGcm.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <openssl/evp.h>

namespace quorvel::AesGcm {

namespace {

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// A crypto call that cannot fail for valid arguments; a failure is a fault of this program or of
// the library, and going on could leak or corrupt data.
void require(bool succeeded, const char* step)
{
    if (succeeded)
        return;
    std::fprintf(stderr, "AES-256-GCM: %s failed\n", step);
    std::abort();
}

CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new());
    require(context != nullptr, "allocating a cipher context");
    return context;
}

int intSize(std::size_t size)
{
    require(size <= static_cast<std::size_t>(INT32_MAX), "checking the input size");
    return static_cast<int>(size);
}

} // namespace

Bytes seal(const Key& key, const Nonce& nonce, ByteView additionalData, ByteView plaintext)
{
    const auto context = newContext();
    require(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1, "initialising");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1, "setting the IV length");
    require(EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) == 1, "setting key and IV");

    int length = 0;
    if (!additionalData.empty())
        require(EVP_EncryptUpdate(context.get(), nullptr, &length, additionalData.data(), intSize(additionalData.size()))
                == 1,
            "adding the additional data");

    Bytes box(nonce.begin(), nonce.end());
    box.resize(nonceSize + plaintext.size() + tagSize);
    std::uint8_t* out = box.data() + nonceSize;
    int written = 0;
    if (!plaintext.empty()) {
        require(EVP_EncryptUpdate(context.get(), out, &length, plaintext.data(), intSize(plaintext.size())) == 1,
            "encrypting");
        written = length;
    }
    require(EVP_EncryptFinal_ex(context.get(), out + written, &length) == 1, "finishing");
    written += length;
    require(static_cast<std::size_t>(written) == plaintext.size(), "checking the ciphertext length");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, out + written) == 1, "reading the tag");
    return box;
}

std::optional<Bytes> open(const Key& key, ByteView additionalData, ByteView box)
{
    require(box.size() >= boxOverhead, "checking the sealed box length");
    const auto nonce = box.first(nonceSize);
    const auto ciphertext = box.subspan(nonceSize, box.size() - boxOverhead);
    // OpenSSL takes the expected tag through a non-const pointer.
    std::array<std::uint8_t, tagSize> tag;
    std::copy(box.end() - tagSize, box.end(), tag.begin());

    const auto context = newContext();
    require(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1, "initialising");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1, "setting the IV length");
    require(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data()) == 1, "setting key and IV");

    int length = 0;
    if (!additionalData.empty())
        require(EVP_DecryptUpdate(context.get(), nullptr, &length, additionalData.data(), intSize(additionalData.size()))
                == 1,
            "adding the additional data");

    Bytes plaintext(ciphertext.size());
    int written = 0;
    if (!ciphertext.empty()) {
        require(EVP_DecryptUpdate(context.get(), plaintext.data(), &length, ciphertext.data(), intSize(ciphertext.size()))
                == 1,
            "decrypting");
        written = length;
    }
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1, "setting the tag");
    if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &length) != 1)
        return std::nullopt;
    return plaintext;
}

Key key(ByteView bytes)
{
    require(bytes.size() >= Key().size(), "taking a key from too few bytes");
    Key key;
    std::copy_n(bytes.begin(), key.size(), key.begin());
    return key;
}

} // namespace quorvel::AesGcm

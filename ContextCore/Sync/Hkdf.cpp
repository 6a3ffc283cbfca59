#include "ContextCore/Sync/Hkdf.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

namespace quorvel {

namespace {

struct KdfFree {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

void require(bool succeeded, const char* step)
{
    if (succeeded)
        return;
    std::fprintf(stderr, "HKDF-SHA256: %s failed\n", step);
    std::abort();
}

} // namespace

Bytes hkdfSha256(ByteView key, std::string_view info, std::size_t length)
{
    const std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr));
    require(kdf != nullptr, "fetching the algorithm");
    const std::unique_ptr<EVP_KDF_CTX, KdfFree> context(EVP_KDF_CTX_new(kdf.get()));
    require(context != nullptr, "allocating a context");

    // An absent salt is a salt of zeros, which is what an empty salt means for HMAC too.
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()), key.size()),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
        OSSL_PARAM_construct_end(),
    };
    Bytes output(length);
    require(EVP_KDF_derive(context.get(), output.data(), output.size(), parameters) == 1, "deriving");
    return output;
}

} // namespace quorvel

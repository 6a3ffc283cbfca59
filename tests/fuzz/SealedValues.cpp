// Sealed texts, sealed data, pairing codes and wrapped keys arrive from the server and the
// phone: opening takes any bytes and either answers or throws CipherFailure. Any input also
// seals and opens back to itself.
#include <cstdint>
#include <cstdlib>

#include "ContextCore/Sync/PairingSecret.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Utf8.hpp"

namespace {

using namespace quorvel;

template <class Action>
void tolerateCipherFailure(Action action)
{
    try {
        action();
    } catch (const CipherFailure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SyncCipher cipher(Bytes(32, 0x21));
    static const PairingSecret secret(PairingSecret::Secret {7});
    const ByteView bytes(data, size);
    const auto text = textOf(bytes);

    tolerateCipherFailure([&] { cipher.open(text); });
    tolerateCipherFailure([&] { cipher.open(std::string(SyncCipher::textPrefix) + text); });
    tolerateCipherFailure([&] { cipher.openData(bytes); });
    tolerateCipherFailure([&] { PairingSecret::fromQRString(text); });
    tolerateCipherFailure([&] { PairingSecret::fromQRString(std::string(PairingSecret::codePrefix) + text); });
    tolerateCipherFailure([&] { secret.unwrap(text); });

    constexpr auto fields = allCases<SyncCipher::Field>();
    const auto field = fields[size % fields.size()];
    if (cipher.openData(cipher.sealData(bytes, field)) != Bytes(bytes.begin(), bytes.end()))
        std::abort();
    if (isValidUtf8(text) && cipher.open(cipher.seal(text, field)) != text)
        std::abort();
    return 0;
}

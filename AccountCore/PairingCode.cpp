#include "AccountCore/PairingCode.hpp"

#include "AccountCore/AccountClient.hpp"
#include "ContextCore/Sync/PairingSecret.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"

namespace quorvel {

boost::asio::awaitable<PairingCode> PairingCode::create(
    const AccountClient& client, Bytes syncKey, std::string token, CancellationToken cancel)
{
    const PairingSecret secret = PairingSecret::generate();
    const std::string keyId = SyncCipher(syncKey).keyID();
    auto creating = client.createPairing(secret.lookupHash(), secret.wrap(syncKey), keyId, std::move(token), cancel);
    std::string id = co_await std::move(creating);
    co_return PairingCode { std::move(id), secret.qrString() };
}

} // namespace quorvel

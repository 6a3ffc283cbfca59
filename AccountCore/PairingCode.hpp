#pragma once

#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Bytes.hpp"
#include "Foundation/CancellationToken.hpp"

namespace quorvel {

class AccountClient;

// A phone pairing the Mac shows: the server's id of the pairing and the pairing secret's text
// that the QR image carries. The text holds the secret; it is never logged.
struct PairingCode {
    std::string id;
    std::string qrString;

    // Makes a new pairing secret, wraps `syncKey` with it and registers the pairing with the
    // account of `token`. Throws AccountFailure (unauthorized without a valid session) or
    // Cancelled. `client` must outlive the wait.
    static boost::asio::awaitable<PairingCode> create(
        const AccountClient& client, Bytes syncKey, std::string token, CancellationToken cancel = {});

    bool operator==(const PairingCode&) const = default;
};

} // namespace quorvel

#pragma once

#include <string>

#include "AccountCore/AccountSession.hpp"

namespace quorvel {

// What a phone receives for a pairing code: a session of the account and the account's sync key
// wrapped with the pairing secret.
struct PairingRedemption {
    AccountSession session;
    std::string wrappedKey;

    bool operator==(const PairingRedemption&) const = default;
};

} // namespace quorvel

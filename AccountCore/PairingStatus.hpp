#pragma once

#include <array>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// Where a phone pairing stands on the server.
enum class PairingStatus { waiting, redeemed, expired };

constexpr auto rawValueTable(PairingStatus)
{
    return std::to_array<RawValueCase<PairingStatus>>({ { PairingStatus::waiting, "waiting" },
        { PairingStatus::redeemed, "redeemed" }, { PairingStatus::expired, "expired" } });
}

} // namespace quorvel

#pragma once

#include <optional>

#include "ContextCore/Sync/CipherFailure.hpp"

namespace quorvel::test {

// The code of the CipherFailure that `body` throws; none when it throws nothing.
template <class Body> std::optional<CipherFailure::Code> failureOf(Body&& body)
{
    try {
        body();
    } catch (const CipherFailure& failure) {
        return failure.code();
    }
    return std::nullopt;
}

} // namespace quorvel::test

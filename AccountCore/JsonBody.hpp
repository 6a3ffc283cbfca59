#pragma once

#include "AccountCore/AccountClient.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

// A request body of the account API: the object written by the canonical JSON writer.
inline AccountClient::Body jsonBody(const Json& object)
{
    return { canonicalJson(object), "application/json" };
}

} // namespace quorvel

#pragma once

#include <string>

#include "Foundation/Json.hpp"
#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel {

// The reporting service's wire form: an envelope of one item (an event or a transaction), a line
// of envelope header, a line of item header with the payload's length, then the JSON payload.
namespace ErrorReportEnvelope {

// The event as the service's JSON payload, with `eventID` (32 lower-case hex digits).
Json eventPayload(const ErrorEvent& event, const std::string& eventID);

// An envelope of one item of `type` ("event", "transaction").
std::string make(const std::string& eventID, const std::string& type, const Json& payload);

} // namespace ErrorReportEnvelope

} // namespace quorvel

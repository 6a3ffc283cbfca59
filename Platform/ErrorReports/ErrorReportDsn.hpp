#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// A data source name that is not "https://<public key>@<host>[:port][/<path>]/<project>".
class InvalidErrorReportDsn : public std::invalid_argument {
public:
    InvalidErrorReportDsn() : std::invalid_argument("The error-report address is not a valid data source name") {}
};

// Where reports of one project go, read from its data source name
// "https://<public key>@<host>[:port][/<path>]/<project>". The public key names the project to the
// service; it is not a secret, but it is not written to logs either.
struct ErrorReportDsn {
    std::string publicKey;
    std::string project;
    // "https://<host>[:port][/<path>]/api/<project>/envelope/"
    std::string envelopeURL;

    // Throws InvalidErrorReportDsn for anything but an https address with a key and a project.
    static ErrorReportDsn parse(std::string_view text);

    // The value of the service's authentication header for requests of this project.
    std::string authHeader() const;
};

} // namespace quorvel

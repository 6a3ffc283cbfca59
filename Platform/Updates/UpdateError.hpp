#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// Why checking for, fetching, unpacking or putting in place an update of the app failed. The
// message says what went wrong in words a person can act on.
class UpdateError : public std::runtime_error {
public:
    enum class Code {
        insecureAddress, // an address (the feed, an archive, a redirect) that is not https
        tooManyRedirects, // more redirects than the updater follows
        transport, // no connection, TLS refused, timed out, or an answer other than 200
        invalidFeed, // the feed is too large, does not parse, or holds a malformed item
        sizeMismatch, // the archive is shorter or longer than the feed announced
        badSignature, // the archive's bytes do not carry the publisher's signature
        refusedArchive, // the archive cannot be read, or holds an entry that may not be unpacked
        wrongBundle, // the unpacked app is not this app, or not the version offered
        fileSystem, // a file or folder of the update could not be made, written or moved
    };

    UpdateError(Code code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }

    Code code() const noexcept { return code_; }

private:
    Code code_;
};

} // namespace quorvel

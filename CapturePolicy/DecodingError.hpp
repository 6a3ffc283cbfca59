#pragma once

#include "Foundation/Json.hpp"

#include <string>

namespace quorvel {

// A stored JSON value whose shape is wrong beyond a missing or mistyped member (those throw a
// plain JsonError): `what()` is the description, `codingPath` names the member.
class DecodingError : public JsonError {
public:
    enum class Code {
        typeMismatch, // the value is of another kind than its type allows
        dataCorrupted, // the value has the right kind but is not valid
    };

    DecodingError(Code code, std::string codingPath, const std::string& description)
        : JsonError(description)
        , code_(code)
        , codingPath_(std::move(codingPath))
    {
    }

    Code code() const { return code_; }
    const std::string& codingPath() const { return codingPath_; }

private:
    Code code_;
    std::string codingPath_;
};

} // namespace quorvel

#include "ContextStorage/ContextStoreError.hpp"

namespace quorvel {

namespace {

const char* description(ContextStoreError::Code code)
{
    switch (code) {
    case ContextStoreError::Code::duplicateProjectName:
        return "Another project already has this name";
    case ContextStoreError::Code::valueNotFound:
        return "The data couldn\u2019t be read because it is missing.";
    }
    return "The store failed";
}

} // namespace

ContextStoreError::ContextStoreError(Code code)
    : std::runtime_error(description(code))
    , code_(code)
{
}

int ContextStoreError::number() const
{
    return code_ == Code::valueNotFound ? 4865 : 0;
}

} // namespace quorvel

#include "ContextStorage/ContextStoreError.hpp"

namespace quorvel {

namespace {

const char* description(ContextStoreError::Code code)
{
    switch (code) {
    case ContextStoreError::Code::duplicateProjectName:
        break;
    }
    return "Another project already has this name";
}

} // namespace

ContextStoreError::ContextStoreError(Code code)
    : std::runtime_error(description(code))
    , code_(code)
{
}

} // namespace quorvel

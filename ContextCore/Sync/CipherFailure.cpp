#include "ContextCore/Sync/CipherFailure.hpp"

namespace quorvel {

const char* CipherFailure::what() const noexcept
{
    switch (code_) {
    case Code::invalidKey: return "the key is not 32 bytes long";
    case Code::malformed: return "the sealed value is malformed";
    case Code::unauthenticated: return "the sealed value does not authenticate under this key";
    }
    return "cipher failure";
}

} // namespace quorvel

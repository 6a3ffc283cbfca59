#include "ContextCore/ContextStatus.hpp"

#include "ContextCore/LocalizedString.hpp"

namespace quorvel {

std::string contextStatusOpenTitle(AppLanguage::Resolved language)
{
    return localizedString("contextStatusOpenTitle", language);
}

} // namespace quorvel

#include "ContextCore/Records/ContextStatus.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string contextStatusOpenTitle(AppLanguage::Resolved language)
{
    return localizedString("contextStatusOpenTitle", language);
}

} // namespace quorvel

#include "ContextStorage/IdList.hpp"

namespace quorvel::IdList {

std::string sqlList(const std::set<std::int64_t>& ids)
{
    std::string text = "(";
    for (const std::int64_t id : ids) {
        if (text.size() > 1)
            text += ',';
        text += std::to_string(id);
    }
    text += ')';
    return text;
}

} // namespace quorvel::IdList

#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace quorvel::IdList {

// "(1,2,3)": row ids written into an SQL condition as "IN " followed by this text. Only ids,
// never user text, are written into statements.
std::string sqlList(const std::set<std::int64_t>& ids);

} // namespace quorvel::IdList

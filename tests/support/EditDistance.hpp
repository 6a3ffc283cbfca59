#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::test {

// The number of bytes to insert, remove or replace to turn one text into the other.
inline std::size_t editDistance(const std::string& from, const std::string& to)
{
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j)
            diagonal = std::exchange(row[j], std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] != to[j - 1]) }));
    }
    return row[to.size()];
}

} // namespace quorvel::test

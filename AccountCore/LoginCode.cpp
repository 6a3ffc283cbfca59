#include "AccountCore/LoginCode.hpp"

#include "Foundation/Text.hpp"

namespace quorvel {

std::string LoginCode::normalized(std::string_view text)
{
    std::string digits;
    for (const auto& character : graphemeClusters(text)) {
        if (digits.size() == length)
            break;
        if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
            digits += character;
    }
    return digits;
}

} // namespace quorvel

#include "Foundation/DurationText.hpp"

#include <iomanip>
#include <locale>
#include <sstream>

namespace quorvel {

std::string durationText(double seconds)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << seconds << " s";
    return text.str();
}

} // namespace quorvel

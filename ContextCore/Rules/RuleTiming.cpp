#include "ContextCore/Rules/RuleTiming.hpp"

namespace quorvel::RuleTiming {

bool isRested(RuleRest rest, std::optional<Date> lastRun, Date now, bool isManual)
{
    if (rest == RuleRest::none || isManual || !lastRun)
        return true;
    return now.secondsSince(*lastRun) >= seconds(rest);
}

} // namespace quorvel::RuleTiming

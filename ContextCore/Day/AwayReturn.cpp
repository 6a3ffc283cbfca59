#include "ContextCore/Day/AwayReturn.hpp"

namespace quorvel {

void AwayReturn::begin(AwayTime::Reason reason, Date time)
{
    quorvel.begin(reason, time);
    if (reason != AwayTime::Reason::inactive)
        desk.begin(reason, time);
}

bool AwayReturn::end(AwayTime::Reason reason, Date time, std::optional<double> minimum)
{
    const bool appEnded = quorvel.end(reason, time).has_value();
    const std::optional<double> away = desk.end(reason, time);
    if (!away)
        return false;
    const bool returned = minimum && *away >= *minimum;
    if (returned && !appEnded) {
        quorvel = AwayTime();
        quorvel.begin(AwayTime::Reason::inactive, time);
    }
    return returned;
}

bool AwayReturn::activate(Date time, std::optional<double> minimum)
{
    desk.endAll(time);
    const std::optional<double> away = quorvel.endAll(time);
    return away && minimum && *away >= *minimum;
}

} // namespace quorvel

#include "SharedUI/Charts/StatsProductivityChoice.hpp"

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

StatsProductivityChoice::StatsProductivityChoice(std::shared_ptr<UserDefaults> defaults, std::string_view key)
    : defaults_(std::move(defaults))
    , key_(key)
{
}

OpenCloseCounts::Selection StatsProductivityChoice::selection() const
{
    const auto stored = defaults_->string(key_);
    if (!stored)
        return OpenCloseCounts::Selection::productive;
    return fromRawValue<OpenCloseCounts::Selection>(*stored).value_or(OpenCloseCounts::Selection::productive);
}

void StatsProductivityChoice::set(OpenCloseCounts::Selection selection)
{
    defaults_->set(key_, SettingsValue(std::string(rawValue(selection))));
}

} // namespace quorvel

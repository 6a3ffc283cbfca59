#include "Quorvel/Account/SignIn/CaptureHold.hpp"

#include "CapturePolicy/CaptureSettings.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

CaptureHold::CaptureHold(std::shared_ptr<UserDefaults> shared, std::shared_ptr<Clock> clock, Executor executor)
    : shared_(std::move(shared))
    , clock_(std::move(clock))
    , executor_(std::move(executor))
{
}

CaptureHold::~CaptureHold() { setHeld(false); }

void CaptureHold::setHeld(bool held)
{
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        write();
        return;
    }
    renewal_.cancel();
    if (!shared_)
        return;
    try {
        CaptureSettings::setCaptureHeldUntil(*shared_, std::nullopt);
    } catch (const SettingsError&) {
        // The stored end passes within the hold's length by itself.
    }
}

void CaptureHold::write()
{
    if (shared_) {
        try {
            CaptureSettings::setCaptureHeldUntil(*shared_, Date(clock_->now().secondsSince1970() + length));
        } catch (const SettingsError&) {
            // Tried again at the next renewal.
        }
    }
    renewal_ = clock_->scheduleAfter(renewal, executor_, [this] { write(); });
}

} // namespace quorvel

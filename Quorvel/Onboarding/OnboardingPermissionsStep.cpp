#include "Quorvel/Onboarding/OnboardingPermissionsStep.hpp"

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

OnboardingPermissionsStep::OnboardingPermissionsStep(Inputs inputs, Environment environment)
    : inputs_(std::move(inputs))
    , environment_(std::move(environment))
    , status_(inputs_.status)
{
}

void OnboardingPermissionsStep::start()
{
    if (!inputs_.isLive)
        return;
    ticker_.start(environment_.clock, environment_.executor, checkInterval, [this] {
        apply(environment_.current());
        return true;
    });
}

void OnboardingPermissionsStep::stop()
{
    ticker_.stop();
}

void OnboardingPermissionsStep::apply(const OnboardingPermissionStatus& status)
{
    if (!inputs_.isLive || status == status_)
        return;
    const bool hadAccessibility = status_.accessibility;
    status_ = status;
    onChange_.notify();
    if (!hadAccessibility && status_.accessibility)
        environment_.raiseWindow();
}

OnboardingFrame OnboardingPermissionsStep::frame() const
{
    return { inputs_.steps, OnboardingFlow::Step::permissions, inputs_.onBack };
}

std::string OnboardingPermissionsStep::text(std::string_view key) const
{
    return localizedString(key, environment_.language());
}

std::string OnboardingPermissionsStep::title() const
{
    return text("onboardingPermissionsTitle");
}

OnboardingPermissionsStep::Row OnboardingPermissionsStep::row(SystemPermission permission) const
{
    const auto language = environment_.language();
    Row row { permission == SystemPermission::accessibility ? "accessibility" : "rectangle.dashed.badge.record",
        SystemPermissions::title(permission, language), std::nullopt, SystemPermissions::reason(permission, language),
        SystemPermissions::note(permission, language, AppChannel::bundleName()) };
    // Where the screen cannot be recorded, the row says why and what to do in place of its note.
    // Granted or not, the note about where recording works stays under the row.
    if (permission == SystemPermission::screenRecording && canTurnRecordingOff()) {
        row.note = SystemPermissions::screenBlocked(*status_.screenRecordingBlocked, language, AppChannel::bundleName())
            + " " + text("onboardingRecordingOffNote");
        row.noteStandsOut = true;
    }
    return row;
}

OnboardingPermissionsStep::Row OnboardingPermissionsStep::calendarRow() const
{
    return { "calendar", text("onboardingStepCalendar"), text("connectionOptional"), text("onboardingReasonCalendar"),
        std::nullopt };
}

OnboardingPermissionsStep::Control OnboardingPermissionsStep::control(SystemPermission permission) const
{
    if (status_.isGranted(permission))
        return Control::granted;
    if (canTurnRecordingOff())
        return Control::button; // going on with recording off is the default action
    return status_.firstMissing() == permission ? Control::defaultButton : Control::button;
}

OnboardingPermissionsStep::CalendarControl OnboardingPermissionsStep::calendarControl() const
{
    switch (status_.calendar) {
    case CalendarConsent::Status::notDetermined:
        return CalendarControl::request;
    case CalendarConsent::Status::granted:
        return CalendarControl::granted;
    case CalendarConsent::Status::denied:
        break;
    }
    return CalendarControl::notGranted;
}

std::string OnboardingPermissionsStep::openGuideTitle() const
{
    return text("openSystemSettings");
}

std::string OnboardingPermissionsStep::calendarRequestTitle() const
{
    return text("privacySettingsCalendarRequest");
}

std::string OnboardingPermissionsStep::notGrantedTitle() const
{
    return text("permissionNotGranted");
}

std::string OnboardingPermissionsStep::continueTitle() const
{
    return text("onboardingContinue");
}

std::string OnboardingPermissionsStep::turnRecordingOffTitle() const
{
    return text("permissionGateTurnRecordingOff");
}

void OnboardingPermissionsStep::openGuide(SystemPermission permission)
{
    environment_.openGuide(permission);
}

void OnboardingPermissionsStep::requestCalendarAccess(CalendarEvents::Window from)
{
    environment_.requestCalendarAccess(from);
    apply(environment_.current());
}

void OnboardingPermissionsStep::continueOn()
{
    if (canContinue())
        inputs_.onContinue(status_);
}

void OnboardingPermissionsStep::turnRecordingOff()
{
    if (canTurnRecordingOff() && inputs_.onRecordingOff)
        inputs_.onRecordingOff(status_);
}

} // namespace quorvel

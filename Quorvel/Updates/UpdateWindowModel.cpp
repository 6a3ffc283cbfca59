#include "Quorvel/Updates/UpdateWindowModel.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

UpdateWindowModel UpdateWindowModel::make(
    const AppUpdater::State& state, const std::string& runningVersion, AppLanguage::Resolved language)
{
    const auto text = [language](std::string_view key) { return localizedString(key, language); };
    const auto button = [&text](Action action, std::string_view key, Role role) {
        return Button { action, text(key), role };
    };
    const std::string offered = state.item ? state.item->shortVersion : std::string();
    UpdateWindowModel model;
    model.isShown = state.phase != AppUpdater::Phase::idle;
    switch (state.phase) {
    case AppUpdater::Phase::idle:
        break;
    case AppUpdater::Phase::checking:
        model.title = text("updateChecking");
        model.showsProgress = true;
        model.buttons = { button(Action::cancel, "commonCancel", Role::cancel) };
        break;
    case AppUpdater::Phase::upToDate:
        model.title = text("updateUpToDate");
        model.message = localizedString({ "updateUpToDateMessage", { runningVersion } }, language);
        model.buttons = { button(Action::close, "updateClose", Role::primary) };
        break;
    case AppUpdater::Phase::failed:
        model.title = text(state.item ? "updateFailed" : "updateCheckFailed");
        model.message = state.failure;
        model.buttons = { button(Action::close, "updateClose", Role::primary) };
        break;
    case AppUpdater::Phase::offer:
        model.title = text("updateOfferTitle");
        model.message = localizedString({ "updateOfferMessage", { offered } }, language);
        if (state.item)
            model.releaseNotes = state.item->releaseNotes;
        model.buttons = { button(Action::later, "updateLater", Role::cancel),
            button(Action::skip, "updateSkip", Role::other), button(Action::install, "updateInstall", Role::primary) };
        break;
    case AppUpdater::Phase::downloading:
        model.title = localizedString({ "updateDownloading", { offered } }, language);
        model.showsProgress = true;
        if (state.item && state.item->length > 0)
            model.progress = std::min(1.0, static_cast<double>(state.received) / static_cast<double>(state.item->length));
        model.buttons = { button(Action::cancel, "commonCancel", Role::cancel) };
        break;
    case AppUpdater::Phase::installing:
        model.title = text("updateInstalling");
        model.showsProgress = true;
        break;
    }
    return model;
}

void UpdateWindowModel::perform(AppUpdater& updater, Action action)
{
    switch (action) {
    case Action::later:
        updater.later();
        break;
    case Action::skip:
        updater.skip();
        break;
    case Action::install:
        updater.install();
        break;
    case Action::cancel:
    case Action::close:
        updater.cancel();
        break;
    }
}

void UpdateWindowModel::windowClosed(AppUpdater& updater)
{
    // Closing the offer puts it off; closing anything else stops it, except an installation,
    // which goes on.
    if (updater.state().phase == AppUpdater::Phase::offer)
        updater.later();
    else
        updater.cancel();
}

} // namespace quorvel

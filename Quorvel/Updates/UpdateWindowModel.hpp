#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Updates/AppUpdater.hpp"

namespace quorvel {

// What the update window shows for the updater's state: a title, a message, the offered build's
// release notes (plain text), the download's progress and the buttons, the one that cancels first
// and the primary one last. No window shows while the updater has nothing to show.
struct UpdateWindowModel {
    enum class Action { later, skip, install, cancel, close };
    enum class Role { cancel, other, primary };

    struct Button {
        Action action;
        std::string title;
        Role role;

        friend bool operator==(const Button&, const Button&) = default;
    };

    bool isShown = false;
    std::string title;
    std::string message;
    std::optional<std::string> releaseNotes;
    bool showsProgress = false;
    std::optional<double> progress; // 0 to 1; none while the share is not known
    std::vector<Button> buttons;

    // `runningVersion` is the version people see of the running app.
    static UpdateWindowModel make(
        const AppUpdater::State& state, const std::string& runningVersion, AppLanguage::Resolved language);

    // Runs a button's action, or what closing the window means in the updater's state.
    static void perform(AppUpdater& updater, Action action);
    static void windowClosed(AppUpdater& updater);
};

} // namespace quorvel

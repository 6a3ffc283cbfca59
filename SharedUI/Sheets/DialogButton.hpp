#pragma once

#include <functional>
#include <string>

#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// One action button of a dialog sheet. The title is shown as it stands (already localized).
struct DialogButton {
    enum class Role { cancel, primary, destructive };

    std::string title;
    Role role = Role::cancel;
    bool isDisabled = false;
    bool isBusy = false; // a spinner before the title; the button still works unless disabled
    std::function<void()> action;
};

// How a button draws: its fill and text colours by role, and its opacity.
struct DialogButtonLook {
    ColorToken fill;
    double fillAlpha; // the fill token's own opacity times this
    ColorToken text;
    double opacity; // of the whole button: dimmed while disabled

    static DialogButtonLook of(const DialogButton& button);
    friend bool operator==(const DialogButtonLook&, const DialogButtonLook&) = default;
};

} // namespace quorvel

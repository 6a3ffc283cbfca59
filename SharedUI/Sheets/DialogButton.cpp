#include "SharedUI/Sheets/DialogButton.hpp"

namespace quorvel {

DialogButtonLook DialogButtonLook::of(const DialogButton& button)
{
    const double opacity = button.isDisabled ? 0.4 : 1.0;
    switch (button.role) {
    case DialogButton::Role::primary:
        return { ColorToken::accent, 1.0, ColorToken::onAccent, opacity };
    case DialogButton::Role::destructive:
        return { ColorToken::destructive, 0.16, ColorToken::destructive, opacity };
    case DialogButton::Role::cancel:
        break;
    }
    return { ColorToken::controlFill, 1.0, ColorToken::label, opacity };
}

} // namespace quorvel

#pragma once

#include <functional>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Sheets/AlertBox.hpp"

class QCheckBox;
class QPushButton;

namespace quorvel {

// The alert the helper asks before it quits everything, as the app asks its confirmations
// (AlertBox): "Quit Quorvel?" and what quitting ends, a check box that stops the question, "Quit"
// as the default button and "Keep Recording" on Escape. It belongs to no window, so it is centred
// on its screen, above the helper's windows, the nudge card too. Its texts follow the app language.
class QuitConfirmation final : public AlertBox {
public:
    QuitConfirmation(std::string appDisplayName, std::function<AppLanguage::Resolved()> language);

    QPushButton& quitButton() const { return *quit_; }
    QPushButton& keepButton() const { return *keep_; }
    QCheckBox& suppressBox() const { return *suppress_; }

private:
    QPushButton* quit_ = nullptr;
    QPushButton* keep_ = nullptr;
    QCheckBox* suppress_ = nullptr;
};

} // namespace quorvel

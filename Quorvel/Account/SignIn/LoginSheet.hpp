#pragma once

#include <functional>
#include <memory>

#include "AccountCore/LoginFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"

class QWidget;

namespace quorvel {

class AccountStore;
class LoginSheetWidget;
class UserDefaults;

// Opens the sign-in sheet over the account store: every presentation is a new window-modal sheet
// with a fresh flow at the chosen step, the store's operations behind it, the Google and Apple
// buttons the store's configuration allows and the last sign-in method at that moment. The
// sheet follows the store's signed-in state while it is open, holds screen capture while it
// shows a secret, and deletes itself once closed. Main thread only.
//
//     auto* sheet = LoginSheet::present(LoginFlow::Step::qr(), settingsWindow);
//     QObject::connect(sheet, &QDialog::finished, ...);   // when it is gone
struct LoginSheet {
    struct Environment {
        std::shared_ptr<AccountStore> store;
        std::shared_ptr<UserDefaults> shared; // where capture is held; none: never held
        std::shared_ptr<Clock> clock; // the flow's waits and the hold's renewals
        Executor executor; // the main executor
        std::function<AppLanguage::Resolved()> language;

        // The app's: its account store, the suite shared with the helper, the runtime's clock,
        // the main executor and the app language.
        static Environment app();
    };

    static LoginSheetWidget* present(LoginFlow::Step step, QWidget* parent, const Environment& environment = Environment::app());
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The sync page of the settings window: the switch that turns sync with the phone on or off
// (the account store writes it and tells the helper; the page only shows the store's value, so a
// change the store does not make snaps back), and while sync is on whether a phone is connected
// with the button that opens the sign-in sheet at its QR step, where the phone pairs. Nothing shows or reacts until the
// store has loaded. The phone's connection is asked once when the page shows with sync on, again
// each time sync turns on, and once each time the pairing sheet closes. Main thread only.
class SyncSettingsPage {
public:
    struct Sources {
        std::shared_ptr<AccountStore> store;
        std::function<void(UsageEvent::Control)> trackClick;
        std::function<AppLanguage::Resolved()> language;
        Executor executor; // the main executor
    };

    enum class Status { off, on };

    explicit SyncSettingsPage(Sources sources);
    ~SyncSettingsPage();
    SyncSettingsPage(const SyncSettingsPage&) = delete;
    SyncSettingsPage& operator=(const SyncSettingsPage&) = delete;

    // Until the store has loaded, the page is invisible and disabled.
    bool isLoaded() const { return sources_.store->isLoaded(); }
    Status status() const { return sources_.store->isSyncOn() ? Status::on : Status::off; }
    // The switch was flipped. Without an account server the store cannot sync and says so.
    void setSync(bool on);
    // Why the last flip could not be made; none after a flip that could.
    const std::optional<std::string>& failure() const { return failure_; }
    // The phone row's second line: none until an answer came.
    std::optional<std::string> phoneStatus() const;

    // The page came on screen or left it: while shown, each change of the switch asks for the
    // phone's connection once (and so does showing it with sync on).
    void appear();
    void disappear();

    // The phone row's button: records the click and opens the pairing sheet.
    void showQR();
    bool isShowingQR() const { return isShowingQR_; }
    // The sheet closed, whether or not a phone paired: one connection check.
    void sheetClosed();

    // Whether a check of the phone's connection is still under way.
    bool isChecking() const;

    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return sources_.language(); }

    ChangeCallbacks& onChange() { return onChange_; }

private:
    void refreshConnection();
    void refreshWhenOn();

    Sources sources_;
    bool isShowingQR_ = false;
    bool isShown_ = false;
    std::optional<std::string> failure_;
    std::vector<Task<void>> checks_; // the checks started and not yet seen done
    AccountStore::Listeners::Id storeListener_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Platform/Desktop/AutostartEntry.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class HelperLauncher;

// The login-item rows of the recording page: a toggle that reads on exactly while the helper's
// login item is enabled, and a line when the last change failed. Turning it off quits the helper
// first (the item stays when the helper does not end) and then starts it again as an ordinary
// program; while a change runs the toggle is disabled. The status is read from the launcher
// only when the rows ask (refreshStatus), so it may lag behind until then. Main executor only.
class LoginItemRows : public std::enable_shared_from_this<LoginItemRows> {
public:
    // What the rows use of the helper launcher.
    struct Launcher {
        std::function<AutostartEntry::Status()> status;
        std::function<bool(bool enabled)> setEnabled; // whether it worked
        std::function<boost::asio::awaitable<bool>()> quitHelper; // whether no helper is left
        std::function<void(bool expects)> setExpectsTermination;
        std::function<void()> launchPlanned; // starts the helper now, outside the restart limit

        static Launcher of(std::shared_ptr<HelperLauncher> launcher);
    };

    // Reads the status once.
    static std::shared_ptr<LoginItemRows> make(Launcher launcher, Executor executor);

    bool isOn() const { return status_ == AutostartEntry::Status::enabled; }
    bool isChanging() const { return isChanging_; }
    bool failed() const { return failed_; }
    AutostartEntry::Status status() const { return status_; }

    // Reads the launcher's status now.
    void refreshStatus();
    // The toggle's switch: starts the change, unless one is running.
    void change(bool wanted);

    ChangeCallbacks& listeners() { return listeners_; }

private:
    LoginItemRows(Launcher launcher, Executor executor);

    boost::asio::awaitable<void> perform(bool wanted);
    void finish(bool failed);

    Launcher launcher_;
    Executor executor_;
    AutostartEntry::Status status_;
    bool failed_ = false;
    bool isChanging_ = false;
    ChangeCallbacks listeners_;
};

} // namespace quorvel

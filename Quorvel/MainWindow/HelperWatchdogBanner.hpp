#pragma once

#include <functional>
#include <memory>

#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/MainWindow/NoticeBanner.hpp"

class QAbstractButton;

namespace quorvel {

// The banner at the top of every main window while the helper's watchdog has given up on a
// helper that kept dying: a line that says so, and a Restart button that starts the helper again
// and the watchdog with it. Hidden while the watchdog runs.
class HelperWatchdogBanner : public NoticeBanner {
public:
    struct Watchdog {
        std::function<bool()> isStopped; // HelperLauncher::isStopped
        std::function<void()> restart; // HelperLauncher::restart
        std::shared_ptr<NotificationCenter> center; // where the watchdog announces its changes
    };

    explicit HelperWatchdogBanner(Watchdog watchdog, QWidget* parent = nullptr);

    QAbstractButton* restartButton() const { return restart_; }

private:
    void refresh();

    Watchdog watchdog_;
    QAbstractButton* restart_;
    NotificationObserver observer_;
};

} // namespace quorvel

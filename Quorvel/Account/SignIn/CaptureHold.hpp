#pragma once

#include <memory>

#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"

namespace quorvel {

class UserDefaults;

// Asks the helper's recorder to take no screenshot while the app shows a secret (a pairing QR
// code, an e-mail code): while held, the end of the hold is written into the shared suite 15 s
// ahead and renewed every 5 s; releasing removes it, and an app that dies frees capture within
// 15 s. Failures to write are left to the next renewal. Main thread only.
class CaptureHold {
public:
    static constexpr double length = 15;
    static constexpr double renewal = 5;

    CaptureHold(std::shared_ptr<UserDefaults> shared, std::shared_ptr<Clock> clock, Executor executor);
    // Releases a hold still in force.
    ~CaptureHold();
    CaptureHold(const CaptureHold&) = delete;
    CaptureHold& operator=(const CaptureHold&) = delete;

    bool isHeld() const { return held_; }
    void setHeld(bool held);

private:
    void write();

    std::shared_ptr<UserDefaults> shared_;
    std::shared_ptr<Clock> clock_;
    Executor executor_;
    bool held_ = false;
    BootTimer renewal_;
};

} // namespace quorvel

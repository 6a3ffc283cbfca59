#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Executor.hpp"
#include "Platform/X11/GlobalHotKey.hpp"

namespace quorvel {

// The hot key as a key grab on the X root window, in every combination of Caps Lock and Num Lock
// so that neither keeps it from working. A thread of its own reads the display: each press runs
// `pressed` on the executor once (the keyboard's auto-repeat is ignored), and a change of the
// keyboard mapping grabs the combination again under its new key code.
class X11HotKey final : public GlobalHotKey {
public:
    // Connects to `display` (none: $DISPLAY). Throws std::runtime_error when it cannot.
    X11HotKey(const std::optional<std::string>& display, Executor executor, std::function<void()> pressed);
    ~X11HotKey() override;
    X11HotKey(const X11HotKey&) = delete;
    X11HotKey& operator=(const X11HotKey&) = delete;

    bool grab(const HotKeyCombination& combination) override;
    void release() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quorvel

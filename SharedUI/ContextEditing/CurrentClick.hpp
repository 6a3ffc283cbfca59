#pragma once

#include <optional>

namespace quorvel {

// The mouse click a widget is handling while it runs an owner's action, so that the action can
// tell the second click of a double click from a single one. A widget opens a CurrentClick for
// the time its action runs; outside one (a key press, a timer, a call from code) there is no
// current click. Main thread only; scopes nest.
//
//     const CurrentClick scope({ Click::Button::left, Click::Phase::up, clickCount });
//     action();                     // inside: isDoubleClickEvent()
class CurrentClick {
public:
    struct Click {
        enum class Button { left, right, other };
        enum class Phase { down, up };
        Button button = Button::left;
        Phase phase = Phase::up;
        int count = 1; // 2 for the second click of a double click
        bool commandModifier = false; // Ctrl, the platform's stand-in for Command

        friend bool operator==(const Click&, const Click&) = default;
    };

    explicit CurrentClick(Click click);
    ~CurrentClick();
    CurrentClick(const CurrentClick&) = delete;
    CurrentClick& operator=(const CurrentClick&) = delete;

    // The innermost click being handled; none outside every scope.
    static std::optional<Click> current();

private:
    std::optional<Click> previous_;
};

// The click being handled is a left button's press or release whose count is above 1; false
// without a current click and for every other button.
bool isDoubleClickEvent();

} // namespace quorvel

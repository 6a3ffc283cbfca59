#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include "tests/Quorvel/Account/AccountFixture.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"

namespace quorvel::test {

// One display and application for every test of the program.
inline const auto* const accountDesktopApplication = DesktopApplication::install({});

// The account fixture on the display of DesktopApplication: runs the main executor together with
// Qt's events and drives windows with xdotool.
class AccountDesktopFixture : public AccountFixture {
protected:
    // Runs the main executor and Qt's events until the condition holds; false when it did not in time.
    bool settleUntil(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Waits until the window is on screen and gives it the keyboard.
    bool activate(QWidget& window)
    {
        if (!settleUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
            return false;
        DesktopApplication::desktop().activate(static_cast<std::uint32_t>(window.winId()));
        return settleUntil([&] { return window.isActiveWindow(); });
    }

    static void xdotool(std::vector<std::string> arguments)
    {
        DesktopApplication::desktop().xdotool(std::move(arguments));
    }

    static void type(const std::string& text) { xdotool({ "type", "--delay", "20", text }); }
    static void key(const std::string& name) { xdotool({ "key", name }); }

    static void click(QWidget& widget, QPoint at)
    {
        const QPoint global = widget.mapToGlobal(at);
        xdotool({ "mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
    }
};

} // namespace quorvel::test

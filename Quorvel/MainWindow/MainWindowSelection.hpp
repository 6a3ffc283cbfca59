#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

// Which main window shows a context that code outside any window asked for (the launch argument
// "--show-context=", the relay's showContext): it knows every main window, brings the front one
// forward and keeps the context pending until a window's content takes it. It also holds the way
// to open a new main window, for when none is open. Confined to the main thread.
class MainWindowSelection {
public:
    // A main window as the selection sees it; the window system's side implements it.
    class Window {
    public:
        virtual ~Window() = default;
        virtual bool isVisible() const = 0;
        virtual bool isMinimized() const = 0;
        // Restores it when minimised, then raises it and gives it the keyboard focus.
        virtual void bringForward() = 0;
        // Closes it on a later turn of the event loop, not inside the call.
        virtual void closeSoon() = 0;
    };

    using Listeners = ModelListeners<std::optional<std::int64_t>>;

    static MainWindowSelection& shared();

    // A new main window; it is in front of the others until another is activated. Windows are
    // held weakly: one that is freed drops out by itself. While the first-run guide is due, every
    // main window that registers is closed again at once.
    void registerWindow(const std::shared_ptr<Window>& window);
    // A registered window became the active window.
    void windowActivated(const Window& window);

    // The front registered window that is visible or minimised, brought forward; none when there
    // is none.
    std::shared_ptr<Window> activateFrontWindow();
    // Asks for the context to be shown: brings the front main window forward, makes it the target
    // and leaves the id pending. Whether a main window was found.
    bool select(std::int64_t contextID);
    // The pending id, cleared, when `window` may show it: there is no target, or the target is this
    // window (or has been freed). None, changing nothing, otherwise.
    std::optional<std::int64_t> take(const Window* window);

    std::optional<std::int64_t> contextID() const { return contextID_; }
    // Told whenever contextID changes.
    Listeners& onChange() { return listeners_; }

    // Opens a new main window; empty until the app installs it.
    std::function<void()> openWindow;
    // Whether the first-run guide is done; empty: it is.
    std::function<bool()> isOnboardingComplete;

private:
    void setContextID(std::optional<std::int64_t> contextID);

    std::vector<std::weak_ptr<Window>> windows_; // front first
    std::weak_ptr<Window> targetWindow_;
    std::optional<std::int64_t> contextID_;
    Listeners listeners_;
};

} // namespace quorvel

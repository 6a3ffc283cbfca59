#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// An X display of the test's own: Xvfb on a free display number (never the one the test runs
// under) with a black root window, with the openbox window manager (and, when asked, the xcompmgr
// compositor), and programs started on it with a private HOME.
// Ends with the object.
class XvfbDesktop {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        bool windowManager = true;
        // xcompmgr on top: windows are composited, and one with an opacity below full
        // (_NET_WM_WINDOW_OPACITY) shows what lies below it blended in.
        bool compositor = false;
        // Variables for every program started on the desktop (the window manager included).
        std::map<std::string, std::optional<std::string>> environment;
    };

    explicit XvfbDesktop(Options options);
    XvfbDesktop()
        : XvfbDesktop(Options {})
    {
    }
    ~XvfbDesktop();
    XvfbDesktop(const XvfbDesktop&) = delete;
    XvfbDesktop& operator=(const XvfbDesktop&) = delete;

    // ":42".
    const std::string& display() const { return display_; }
    // The private home folder.
    const std::filesystem::path& home() const { return home_.path(); }
    // DISPLAY, HOME and the options' variables.
    std::map<std::string, std::optional<std::string>> environment() const;

    // Starts a program on the desktop; `environment` comes on top of environment().
    std::unique_ptr<Subprocess> start(
        std::vector<std::string> arguments, std::map<std::string, std::optional<std::string>> environment = {}) const;
    // Runs xdotool to its end and gives its standard output; a failure fails the test. A first
    // "mousemove --sync X Y" to where the pointer is returns at once.
    std::string xdotool(std::vector<std::string> arguments) const;
    // The first shown window an xdotool search finds ({"--name", "^Title$"}); empty when none. A
    // search that fails while windows come and go finds none.
    std::string shownWindow(std::vector<std::string> terms) const;
    // The first such window once one shows; empty when none came in time.
    std::string waitForWindow(
        const std::vector<std::string>& terms, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

    // A window's client area on the screen as xwininfo tells it (the window manager's frame
    // around it not counted); all zero when it cannot tell.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;

        bool operator==(const Geometry&) const = default;
    };
    Geometry geometry(const std::string& window) const;

    // Where the pointer is on the screen.
    struct Point {
        int x = 0, y = 0;

        bool operator==(const Point&) const = default;
    };
    Point pointer() const;
    // Moves the pointer there and returns once the server has it there.
    void movePointer(Point to) const;

    // An xterm whose window the window manager shows.
    struct Window {
        std::unique_ptr<Subprocess> process;
        std::uint32_t id = 0;
    };
    // Opens an xterm of 60x15 characters with the WM_CLASS class and the title, its frame at a
    // pixel position, with further xterm options ({"-bg", "red"}); it is active when this returns.
    Window openXterm(const std::string& className, const std::string& title, int x, int y,
        const std::vector<std::string>& options = {}) const;
    // Key presses and releases by key code, sent in one write so that the server takes them in one
    // go (the same server time, as a held key's repeats come); returns once the server has.
    struct KeyEvent {
        std::uint8_t keycode = 0;
        bool press = true;
    };
    void sendKeysAtOnce(const std::vector<KeyEvent>& events) const;
    // Makes the window active and waits until it is.
    void activate(std::uint32_t window) const;
    // The window the window manager names as active, in decimal as xdotool prints it; empty while
    // none is (a window has just closed and the next is not yet active).
    std::string activeWindow() const;
    // The window that holds the keyboard focus, in decimal; empty while none or the root does.
    std::string inputFocus() const;

    // A CARDINAL property of a window (decimal, as xdotool prints it), as 32-bit values; empty
    // when the window has none.
    std::vector<std::uint32_t> cardinals(const std::string& window, const std::string& property) const;
    // A property of 32-bit values of any type (WM_STATE, _MOTIF_WM_HINTS); empty when the
    // window has none.
    std::vector<std::uint32_t> words(const std::string& window, const std::string& property) const;
    // The window this one is a transient of (WM_TRANSIENT_FOR), in decimal; empty when none.
    std::string transientFor(const std::string& window) const;
    // The smallest size the window asks the window manager for (WM_NORMAL_HINTS); none when it
    // sets none.
    std::optional<std::pair<int, int>> minimumSize(const std::string& window) const;

    // Replaces the RandR monitors with the given ones (name, x, y, width, height); the first is the
    // primary.
    struct Monitor {
        std::string name;
        int x, y, width, height;
    };
    void setMonitors(const std::vector<Monitor>& monitors) const;

private:
    Options options_;
    TemporaryDirectory home_;
    std::unique_ptr<Subprocess> server_;
    std::unique_ptr<Subprocess> windowManager_;
    std::unique_ptr<Subprocess> compositor_;
    std::string display_;
};

} // namespace quorvel::test

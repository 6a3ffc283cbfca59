#include "tests/support/XvfbDesktop.hpp"

#include "tests/support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace quorvel::test {
namespace {

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

Connection connect(const std::string& display)
{
    Connection connection(xcb_connect(display.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get()))
        throw std::runtime_error("cannot connect to the test display " + display);
    return connection;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return result;
}

std::optional<std::uint32_t> windowProperty(xcb_connection_t* connection, const std::string& name)
{
    auto* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, rootOf(connection), atom(connection, name), XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<std::uint32_t> result;
    if (reply && xcb_get_property_value_length(reply) == 4)
        result = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return result;
}

// Creates a small window of our own, lets `ask` ask the window manager something about it, and
// waits until the window manager has answered with the property on the window.
template <typename Ask>
bool probeAnswered(xcb_connection_t* connection, Ask ask, const std::string& property, std::chrono::seconds timeout)
{
    const xcb_atom_t answer = atom(connection, property);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 8, 8, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    ask(*screen, probe);
    xcb_flush(connection);
    const bool answered = waitUntil(
        [&] {
            auto* reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, probe, answer, XCB_GET_PROPERTY_TYPE_ANY, 0, 4), nullptr);
            const bool has = reply && reply->type != XCB_ATOM_NONE;
            std::free(reply);
            return has;
        },
        timeout);
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    return answered;
}

// Whether the window manager manages windows yet: a small window mapped now gets its WM_STATE.
// openbox names itself on the root window before it has finished starting, and a window mapped
// while it starts may never be managed; so a probe is mapped again until one is.
bool managesWindows(xcb_connection_t* connection)
{
    return probeAnswered(
        connection, [&](const xcb_screen_t&, xcb_window_t probe) { xcb_map_window(connection, probe); }, "WM_STATE",
        std::chrono::seconds(2));
}

// Waits until the window manager has handled every request sent to it before this one: it
// answers a frame-extents request for a window it does not manage with a property on that
// window, and it takes the root window's client messages in the order they came.
bool windowManagerCaughtUp(xcb_connection_t* connection)
{
    const auto ask = [&](const xcb_screen_t& screen, xcb_window_t probe) {
        xcb_client_message_event_t request {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = probe;
        request.type = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(connection, 0, screen.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&request));
    };
    return probeAnswered(connection, ask, "_NET_FRAME_EXTENTS", std::chrono::seconds(30));
}

// The number after the label in a tool's output, as in "  Absolute upper-left X:  511" or "X=511";
// 0 when the label is not there.
int numberAfter(const std::string& text, std::string_view label)
{
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

} // namespace

XvfbDesktop::XvfbDesktop(Options options)
    : options_(std::move(options))
{
    const std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // Xvfb picks a free display number and writes it to standard output.
    server_ = std::make_unique<Subprocess>(
        Subprocess::Options { { "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", screen, "-br", "-nolisten", "tcp",
                                  "+extension", "RANDR" },
            {}, false, true });
    const auto number = server_->readLine(std::chrono::seconds(30));
    if (!number || number->empty())
        throw std::runtime_error("Xvfb did not start");
    display_ = ":" + *number;
    if (options_.windowManager) {
        windowManager_ = start({ "/usr/bin/openbox", "--sm-disable" });
        Connection connection = connect(display_);
        if (!waitUntil([&] { return windowProperty(connection.get(), "_NET_SUPPORTING_WM_CHECK").has_value(); },
                std::chrono::seconds(30)))
            throw std::runtime_error("openbox did not start on " + display_);
        if (!waitUntil([&] { return managesWindows(connection.get()); }, std::chrono::seconds(30)))
            throw std::runtime_error("openbox on " + display_ + " manages no window");
        // The server's keyboard takes the key map of the device whose key came last, so the first
        // key sent through XTEST changes it, and openbox then drops and grabs each of its bindings
        // again, one round trip at a time. On a busy machine the second key of the first Alt+F4
        // can come while its binding is away and go to the window instead. One Shift sent now
        // makes that change before any test presses a key.
        xdotool({ "key", "shift" });
        if (!windowManagerCaughtUp(connection.get()))
            throw std::runtime_error("openbox on " + display_ + " did not take the test keyboard's key map");
    }
    if (options_.compositor) {
        compositor_ = start({ "/usr/bin/xcompmgr" });
        // It composites once it owns the screen's compositing manager selection.
        Connection connection = connect(display_);
        const xcb_atom_t selection = atom(connection.get(), "_NET_WM_CM_S0");
        const auto owns = [&] {
            auto* reply = xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr);
            const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
            std::free(reply);
            return owned;
        };
        if (!waitUntil(owns, std::chrono::seconds(30)))
            throw std::runtime_error("xcompmgr did not start on " + display_);
    }
}

XvfbDesktop::~XvfbDesktop()
{
    compositor_.reset();
    windowManager_.reset();
    server_.reset();
}

std::map<std::string, std::optional<std::string>> XvfbDesktop::environment() const
{
    auto result = options_.environment;
    result["DISPLAY"] = display_;
    result["HOME"] = home().string();
    result.try_emplace("XDG_CONFIG_HOME", (home() / ".config").string());
    result.try_emplace("XDG_CACHE_HOME", (home() / ".cache").string());
    return result;
}

std::unique_ptr<Subprocess> XvfbDesktop::start(
    std::vector<std::string> arguments, std::map<std::string, std::optional<std::string>> environment) const
{
    auto merged = this->environment();
    for (auto& [name, value] : environment)
        merged[name] = std::move(value);
    return std::make_unique<Subprocess>(Subprocess::Options { std::move(arguments), std::move(merged), false, false });
}

std::string XvfbDesktop::xdotool(std::vector<std::string> arguments) const
{
    // xdotool's wait for a move waits 15 s for one that never comes when the pointer is there
    // already: a first move to where the pointer is goes without it.
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (arguments.size() >= 4 && arguments[0] == "mousemove" && arguments[1] == "--sync" && isNumber(arguments[2])
        && isNumber(arguments[3]) && pointer() == Point { std::stoi(arguments[2]), std::stoi(arguments[3]) })
        arguments.erase(arguments.begin() + 1);
    const bool typed = std::ranges::find(arguments, "type") != arguments.end();
    // A search walks the window tree, and a window that goes while it walks ends xdotool with
    // BadWindow: a search that failed is asked again.
    const int attempts = !arguments.empty() && arguments.front() == "search" ? 5 : 1;
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    std::string output;
    std::optional<int> status;
    for (int attempt = 0; attempt < attempts && status != 0; ++attempt) {
        Subprocess process({ arguments, environment(), false, true });
        output = process.readToEnd(std::chrono::seconds(30));
        status = process.wait(std::chrono::seconds(30));
    }
    EXPECT_EQ(status, 0) << "xdotool failed: " << output;
    // xdotool types a character the key map lacks by giving it a spare key for the moment, and
    // openbox grabs its bindings again after each change: the next window-manager key waits until
    // it has.
    if (typed && windowManager_) {
        const Connection connection = connect(display_);
        if (!windowManagerCaughtUp(connection.get()))
            ADD_FAILURE() << "openbox did not take the key map back after xdotool typed";
    }
    return output;
}

void XvfbDesktop::sendKeysAtOnce(const std::vector<KeyEvent>& events) const
{
    const Connection connection = connect(display_);
    const xcb_window_t root = rootOf(connection.get());
    for (const KeyEvent& event : events)
        xcb_test_fake_input(connection.get(), event.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, event.keycode,
            XCB_CURRENT_TIME, root, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
}

std::string XvfbDesktop::shownWindow(std::vector<std::string> terms) const
{
    terms.insert(terms.begin(), { "/usr/bin/xdotool", "search", "--onlyvisible" });
    Subprocess process({ std::move(terms), environment(), false, true });
    const std::string output = process.readToEnd(std::chrono::seconds(30));
    if (process.wait(std::chrono::seconds(30)) != 0)
        return {};
    return output.substr(0, output.find('\n'));
}

std::string XvfbDesktop::waitForWindow(const std::vector<std::string>& terms, std::chrono::milliseconds timeout) const
{
    std::string found;
    waitUntil([&] { return !(found = shownWindow(terms)).empty(); }, timeout);
    return found;
}

XvfbDesktop::Geometry XvfbDesktop::geometry(const std::string& window) const
{
    Subprocess process({ { "/usr/bin/xwininfo", "-id", window }, environment(), false, true });
    const std::string text = process.readToEnd(std::chrono::seconds(30));
    if (process.wait(std::chrono::seconds(30)) != 0)
        return {};
    const auto value = [&](std::string_view label) { return numberAfter(text, label); };
    return { value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:") };
}

XvfbDesktop::Point XvfbDesktop::pointer() const
{
    const std::string shell = xdotool({ "getmouselocation", "--shell" });
    return { numberAfter(shell, "X="), numberAfter(shell, "Y=") };
}

void XvfbDesktop::movePointer(Point to) const
{
    xdotool({ "mousemove", "--sync", std::to_string(to.x), std::to_string(to.y) });
}

XvfbDesktop::Window XvfbDesktop::openXterm(
    const std::string& className, const std::string& title, int x, int y, const std::vector<std::string>& options) const
{
    std::vector<std::string> arguments { "/usr/bin/xterm", "-class", className, "-title", title, "-geometry",
        "60x15+" + std::to_string(x) + "+" + std::to_string(y) };
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), { "-e", "/bin/sleep", "600" });
    Window window;
    window.process = start(std::move(arguments));
    const std::string found
        = xdotool({ "search", "--sync", "--onlyvisible", "--pid", std::to_string(window.process->pid()) });
    window.id = static_cast<std::uint32_t>(std::stoul(found));
    activate(window.id);
    return window;
}

void XvfbDesktop::activate(std::uint32_t window) const
{
    // A busy window manager can let a request go by, so it is asked again until the window is
    // active. A request asked again may have been only late: once the window is active, the
    // window manager has handled them all before this returns, so that none of them takes the
    // keyboard back from a window the caller activates next.
    Connection connection = connect(display_);
    for (int request = 0; request < 6; ++request) {
        xdotool({ "windowactivate", std::to_string(window) });
        if (waitUntil([&] { return windowProperty(connection.get(), "_NET_ACTIVE_WINDOW") == window; },
                std::chrono::seconds(5))) {
            if (request > 0 && !windowManagerCaughtUp(connection.get()))
                ADD_FAILURE() << "the window manager did not answer after window " << window << " became active";
            return;
        }
    }
    ADD_FAILURE() << "window " << window << " did not become active";
}

std::string XvfbDesktop::activeWindow() const
{
    const Connection connection = connect(display_);
    const auto window = windowProperty(connection.get(), "_NET_ACTIVE_WINDOW");
    return window && *window != 0 ? std::to_string(*window) : std::string();
}

std::string XvfbDesktop::inputFocus() const
{
    const Connection connection = connect(display_);
    auto* reply = xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr);
    const xcb_window_t window = reply ? reply->focus : xcb_window_t { XCB_NONE };
    std::free(reply);
    return window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == rootOf(connection.get())
        ? std::string()
        : std::to_string(window);
}

namespace {

// A property of 32-bit values of the type.
std::vector<std::uint32_t> values(const std::string& display, const std::string& window, const std::string& property, xcb_atom_t type)
{
    const Connection connection = connect(display);
    auto* reply = xcb_get_property_reply(connection.get(),
        xcb_get_property(connection.get(), 0, static_cast<xcb_window_t>(std::stoul(window)),
            atom(connection.get(), property), type, 0, std::numeric_limits<std::uint32_t>::max() / 4),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

std::vector<std::uint32_t> XvfbDesktop::cardinals(const std::string& window, const std::string& property) const
{
    return values(display_, window, property, XCB_ATOM_CARDINAL);
}

std::vector<std::uint32_t> XvfbDesktop::words(const std::string& window, const std::string& property) const
{
    return values(display_, window, property, XCB_GET_PROPERTY_TYPE_ANY);
}

std::string XvfbDesktop::transientFor(const std::string& window) const
{
    const auto owner = values(display_, window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return owner.empty() ? std::string() : std::to_string(owner.front());
}

std::optional<std::pair<int, int>> XvfbDesktop::minimumSize(const std::string& window) const
{
    // ICCCM 4.1.2.3: flags, four obsolete fields, then the minimum width and height (PMinSize).
    const auto hints = values(display_, window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    constexpr std::uint32_t minimumSizeFlag = 1U << 4;
    if (hints.size() < 7 || !(hints[0] & minimumSizeFlag))
        return std::nullopt;
    return std::pair { static_cast<int>(hints[5]), static_cast<int>(hints[6]) };
}

void XvfbDesktop::setMonitors(const std::vector<Monitor>& monitors) const
{
    // The first monitor takes over the screen's one output, so that the server's own monitor for
    // that output goes; the others are virtual.
    for (const Monitor& monitor : monitors) {
        const std::string geometry = std::to_string(monitor.width) + "/" + std::to_string(monitor.width / 4) + "x"
            + std::to_string(monitor.height) + "/" + std::to_string(monitor.height / 4) + "+"
            + std::to_string(monitor.x) + "+" + std::to_string(monitor.y);
        Subprocess xrandr(
            { { "/usr/bin/xrandr", "--setmonitor", (&monitor == &monitors.front() ? "*" : "") + monitor.name, geometry,
                  &monitor == &monitors.front() ? "screen" : "none" },
                environment(), false, true });
        const std::string output = xrandr.readToEnd();
        if (xrandr.wait() != 0)
            throw std::runtime_error("xrandr refused the monitor " + monitor.name + ": " + output);
    }
}

} // namespace quorvel::test

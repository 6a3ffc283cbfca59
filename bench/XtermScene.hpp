#pragma once

// A 1920x1080 X display's work-like scene for the benchmarks that record screens: two xterms
// printing lines of code and file listings, managed by openbox.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/FileDescriptor.hpp"
#include "bench/ScratchFolder.hpp"

extern char** environ;

namespace quorvel::bench {

// Two xterms side by side that print numbered lines of work-like text one step at a time, so
// what changes between two screenshots does not depend on the machine's speed: each step the
// editor gains `linesPerStep` lines and the shell `linesPerStep` file listings of three lines.
// The window manager lists the windows in stacking order as on a desktop: the front window and
// the windows a screenshot leaves out are found in that list.
class XtermScene {
public:
    explicit XtermScene(int linesPerStep)
        : linesPerStep_(linesPerStep)
        , connection_(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(connection_.get()))
            throw std::runtime_error("The xterm scene cannot connect to the X display");
        spawn({ "/usr/bin/openbox", "--sm-disable" });
        // A window mapped while the window manager starts may stay unmanaged, out of its lists.
        // The root window still names the check window of an earlier scene's window manager,
        // which went with it.
        waitUntil("the window manager did not start", [&] {
            const auto check = property<xcb_window_t>(root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
            return !check.empty() && exists(check.front());
        });
        // A full screen of text to begin with. The shell starts once the editor shows, so that
        // it is always the one in front where the two overlap.
        start(editor, "0",
            "i=$((i + 1)); echo \"$i  src/recorder/FrameRecorder.cpp:$((i % 400)) "
            "captured segment frame $((i % 60)) of 60, interval 10 s\"");
        step(fullScreenLines);
        const std::string listing = (folder_.path() / "listing").string();
        start(shell, "960", "i=$((i + 1)); sed -n \"$((i % 300 + 1)),+2p\" " + listing, "ls -l /usr/bin > " + listing);
        step(fullScreenLines);
    }
    XtermScene(const XtermScene&) = delete;
    XtermScene& operator=(const XtermScene&) = delete;

    // Prints the next step's lines in both xterms; returns once the X server has drawn them.
    void advance() { step(linesPerStep_); }

    // Makes the other xterm the front window, as someone who types into one and then the other;
    // returns once the window manager has made it active.
    void switchWindows()
    {
        front_ = (front_ + 1) % appIDs_.size();
        const xcb_window_t window = clientWindow(appIDs_[front_]);
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // from a pager, which the window manager always obeys
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_.get(), 0, root(),
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_.get());
        waitUntil("the window manager did not activate " + appIDs_[front_], [&] {
            const auto active = property<xcb_window_t>(root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
            return !active.empty() && active.front() == window;
        });
    }

private:
    // The xterms' app ids: their instance and class names. (With xterm's own instance name, both
    // would be xterm's desktop entry.)
    static constexpr const char* editor = "sceneeditor";
    static constexpr const char* shell = "sceneshell";
    static constexpr int fullScreenLines = 70;

    // The programs started, ended last to first.
    struct Children {
        Children() = default;
        Children(const Children&) = delete;
        Children& operator=(const Children&) = delete;
        ~Children()
        {
            for (auto pid = pids.rbegin(); pid != pids.rend(); ++pid) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
            }
        }
        std::vector<pid_t> pids;
    };

    // An xterm that runs `setUp` once, then `printLine` the given number of times for every "<step> <count>" line
    // arriving on its pipe; it then names its icon "<app id> <step>". xterm handles its output in
    // order and draws each line as it comes (no jump scrolling), and the X server carries out a
    // client's requests in order: once the icon name is seen, the lines before it are on screen.
    void start(const std::string& appID, const std::string& x, const std::string& printLine, const std::string& setUp = ":")
    {
        const auto pipe = folder_.path() / appID;
        if (::mkfifo(pipe.c_str(), 0600) != 0)
            throw std::runtime_error("The xterm scene cannot make its pipe " + pipe.string());
        // Open for reading too, so that opening does not wait for the xterm's shell.
        pipes_.emplace_back(::open(pipe.c_str(), O_RDWR | O_CLOEXEC));
        if (!pipes_.back())
            throw std::runtime_error("The xterm scene cannot open its pipe " + pipe.string());
        appIDs_.push_back(appID);
        spawn({ "/usr/bin/xterm", "-name", appID, "-class", appID, "+j", "-geometry", "134x70+" + x + "+0", "-fa", "DejaVu Sans Mono",
            "-fs", "10", "-e", "/bin/sh", "-c",
            setUp + "; i=0; while read step count; do n=0; while [ $n -lt $count ]; do " + printLine
                + "; n=$((n + 1)); done; printf '\\033]1;%s %s\\007' " + appID + " $step; done < " + pipe.string() });
    }

    void step(int lines)
    {
        ++step_;
        const std::string command = std::to_string(step_) + " " + std::to_string(lines) + "\n";
        for (const FileDescriptor& pipe : pipes_)
            if (::write(pipe.get(), command.data(), command.size()) != static_cast<ssize_t>(command.size()))
                throw std::runtime_error("The xterm scene cannot write to its pipe");
        std::set<std::string> drawn;
        for (const std::string& appID : appIDs_)
            drawn.insert(appID + " " + std::to_string(step_));
        waitUntil("the xterms did not draw step " + std::to_string(step_), [&] { return iconNames() == drawn; });
    }

    template <class Condition> static void waitUntil(const std::string& failure, Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("The xterm scene failed: " + failure + " within 30 s");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The icon names of the window manager's client windows.
    std::set<std::string> iconNames() const
    {
        std::set<std::string> names;
        for (const xcb_window_t window : property<xcb_window_t>(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 64))
            if (const auto name = property<char>(window, XCB_ATOM_WM_ICON_NAME, XCB_GET_PROPERTY_TYPE_ANY, 256);
                !name.empty())
                names.emplace(name.begin(), name.end());
        return names;
    }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root; }

    // The window manager's client window of the xterm of that app id (its instance name).
    xcb_window_t clientWindow(const std::string& appID) const
    {
        for (const xcb_window_t window : property<xcb_window_t>(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 64)) {
            const auto names = property<char>(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
            if (std::string(names.begin(), std::find(names.begin(), names.end(), '\0')) == appID)
                return window;
        }
        throw std::runtime_error("The xterm scene has no window of " + appID);
    }

    bool exists(xcb_window_t window) const
    {
        xcb_connection_t* connection = connection_.get();
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
        return reply != nullptr;
    }

    xcb_atom_t atom(const std::string& name) const
    {
        xcb_connection_t* connection = connection_.get();
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    }

    template <class T>
    std::vector<T> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t maxLength) const
    {
        xcb_connection_t* connection = connection_.get();
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, maxLength), nullptr),
            &std::free);
        if (!reply || reply->format != 8 * sizeof(T))
            return {};
        const auto* values = static_cast<const T*>(xcb_get_property_value(reply.get()));
        return { values, values + xcb_get_property_value_length(reply.get()) / sizeof(T) };
    }

    void spawn(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error(std::string("The xterm scene cannot start ") + argv[0]);
        children_.pids.push_back(pid);
    }

    const int linesPerStep_;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    const ScratchFolder folder_;
    std::vector<std::string> appIDs_;
    std::vector<FileDescriptor> pipes_;
    Children children_;
    int step_ = 0;
    std::size_t front_ = 1; // the shell starts in front
};

inline bool hasDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("needs an X display: run under xvfb-run -s \"-screen 0 1920x1080x24\"");
    return false;
}

} // namespace quorvel::bench

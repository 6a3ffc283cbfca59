#pragma once

// A 1920x1080 X display's work-like scene for the benchmarks that record screens: two xterms
// printing lines of code and file listings, managed by openbox.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace quorvel::bench {

// Two xterms side by side, each printing numbered lines of work-like text, `pace` times five
// times a second. The window manager lists the windows in stacking order as on a desktop: the
// front window and the windows a screenshot leaves out are found in that list.
class XtermScene {
public:
    explicit XtermScene(int pace)
    {
        spawn({ "/usr/bin/openbox", "--sm-disable" });
        const std::string pause = "sleep " + std::to_string(0.2 / pace) + "; done";
        start("SceneEditor", "0", "for i in $(seq 1 1000000); do echo \"$i  src/recorder/FrameRecorder.cpp:$((i % 400)) "
                                  "captured segment frame $((i % 60)) of 60, interval 10 s\"; " + pause);
        start("SceneShell", "960", "for i in $(seq 1 1000000); do ls -l /usr/bin | sed -n \"$((i % 300 + 1)),+2p\"; " + pause);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ~XtermScene()
    {
        for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) {
            ::kill(*pid, SIGTERM);
            ::waitpid(*pid, nullptr, 0);
        }
    }

private:
    void start(const std::string& className, const std::string& x, const std::string& script)
    {
        spawn({ "/usr/bin/xterm", "-class", className, "-geometry", "134x70+" + x + "+0", "-fa", "DejaVu Sans Mono", "-fs",
            "10", "-e", "/bin/sh", "-c", script });
    }

    void spawn(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
            pids_.push_back(pid);
    }

    std::vector<pid_t> pids_;
};

inline bool hasDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("needs an X display: run under xvfb-run -s \"-screen 0 1920x1080x24\"");
    return false;
}

} // namespace quorvel::bench

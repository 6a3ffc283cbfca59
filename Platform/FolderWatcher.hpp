#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace quorvel {

// What changed in a watched folder since the last report.
struct FolderChange {
    // Names of files that were written and closed, moved in or out, or removed.
    std::set<std::string> names;
    // Events were lost, or the folder went away or came back: any file may have changed.
    bool everything = false;
};

// Watches the files of one folder (inotify) on a thread of its own and reports each batch of
// changes to the handler, on that thread. A folder that is missing, or that goes away, is looked
// for again every second; once it is watched again the handler hears that everything may have
// changed. Destroying the watcher stops the thread and waits for it, unless the handler itself
// destroys it, in which case the thread ends once the handler returns.
class FolderWatcher {
public:
    using Handler = std::function<void(const FolderChange&)>;

    // The watch is in place when the constructor returns (if the folder exists then). Throws
    // std::system_error when the kernel refuses an inotify instance.
    FolderWatcher(std::filesystem::path folder, Handler handler);
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;
    ~FolderWatcher();

    const std::filesystem::path& folder() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace quorvel

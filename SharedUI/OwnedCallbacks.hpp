#pragma once

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace quorvel {

// Callbacks that each go with the object that owns them: run() calls, in the order they were
// added, every callback whose owner is still there. A callback may make or end others while it
// runs: one added meanwhile waits for the next run, one ended meanwhile is not called. Main
// thread only.
class OwnedCallbacks {
public:
    OwnedCallbacks();

    void add(QObject& owner, std::function<void()> callback);
    void run() const;

private:
    class Entry;
    using Entries = std::vector<Entry*>;

    std::shared_ptr<Entries> entries_; // shared with the entries, which may outlive this object
};

} // namespace quorvel

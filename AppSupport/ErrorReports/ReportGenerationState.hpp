#pragma once

#include <cstdint>
#include <mutex>

namespace quorvel {

// Which upload session of the error-reporting client may still send: the reporter raises the
// generation whenever it stops the client or makes a new session, and the gate compares each
// upload's generation with it. Guarded by one mutex, never held across other calls. Any thread.
class ReportGenerationState {
public:
    struct Snapshot {
        std::int64_t generation = 0;
        // The off count the current upload session was made under.
        std::int64_t offCount = 0;
        // No upload session has been made yet.
        bool noSession = true;
        bool operator==(const Snapshot&) const = default;
    };

    // The process's one record.
    static ReportGenerationState& shared();

    Snapshot snapshot() const;
    // A stop of the client: uploads of every earlier session are outdated.
    void raise();
    // A new upload session under that off count; returns its generation.
    std::int64_t beginSession(std::int64_t offCount);

private:
    mutable std::mutex mutex_;
    Snapshot state_;
};

} // namespace quorvel

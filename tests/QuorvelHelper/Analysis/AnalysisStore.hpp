#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A store file in a temporary folder for the analysis passes, with its own notification center,
// settings and clock, and plain-SQL writers of the rows the passes read. Times are Unix seconds.
class AnalysisStore {
public:
    AnalysisStore();

    struct Context {
        std::int64_t id = 0;
        std::string name = "Context";
        std::string about;
        std::string productivity = "productive";
        std::string status = "open";
        double lastActivityAt = 0;
        std::string latest;
        std::string issueKeys; // as stored
        std::optional<std::int64_t> projectID;
        bool projectSetByUser = false;
        bool nameSetByUser = false;
        bool pinned = false;
        bool detected = true;
        std::optional<std::int64_t> mergedInto;
    };
    void context(const Context& row);
    struct Activity {
        std::int64_t id = 0;
        std::optional<std::int64_t> contextID;
        double start = 0;
        double end = 0;
        std::string text = "Work";
        std::vector<std::string> clues;
        std::string app = "App";
        std::optional<std::int64_t> sessionID;
    };
    void activity(const Activity& row);
    void session(std::int64_t id, std::int64_t contextID, double start, double end, const std::string& name);
    void project(std::int64_t id, const std::string& name, const std::string& about = "", double createdAt = 0);
    void judgment(std::int64_t id, double judgedAt, std::optional<std::int64_t> contextID,
        std::optional<std::int64_t> correctedFrom = std::nullopt);
    void projectCorrection(std::int64_t id, std::int64_t contextID, std::optional<std::int64_t> from,
        std::optional<std::int64_t> to, double at);
    void productivityCorrection(
        std::int64_t id, std::int64_t contextID, const std::string& from, const std::string& to, double at);
    void frame(double capturedAt, const std::string& segmentPath, std::int64_t frameIndex);
    void run(const std::string& sql);
    std::optional<std::int64_t> value(const std::string& sql);
    std::vector<std::string> texts(const std::string& sql);

    TemporaryDirectory folder;
    Date now { 1'700'000'000 };
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> settings;
    std::shared_ptr<ContextStore> store;
    std::unique_ptr<SQLiteConnection> db; // a second connection, as another program would have
};

} // namespace quorvel::test

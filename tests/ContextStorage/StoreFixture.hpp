#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A store on a real file in a temporary folder, with its own notification center, settings and
// clock, and plain-SQL writers of the rows that the store's operations read.
class StoreFixture : public testing::Test {
protected:
    StoreFixture();

    // The store's clock.
    Date now { 1'700'000'000 };
    // A whole hour after the clock: 2023-11-15 08:00:00 UTC.
    static constexpr double wholeHour = 1'700'035'200;
    // How often "ContextStoreDidChange" was posted on the store's center.
    int changeNotices() const { return notices_->load(); }

    struct ContextRow {
        std::int64_t id = 0;
        std::string productivity = "productive";
        std::string name = "Context";
        std::string status = "open";
        double createdAt = 0;
        double lastActivityAt = 0;
        std::optional<double> statusChangedAt;
        std::optional<std::int64_t> mergedInto;
        bool pinned = false;
        bool closedExplicitly = false;
        bool detected = true;
        std::string issueKeys;
        std::string about;
    };
    void insertContext(const ContextRow& row);
    void insertActivity(std::int64_t id, std::optional<std::int64_t> contextID, double start, double end,
        std::optional<std::int64_t> sessionID = std::nullopt);
    void insertJudgment(std::int64_t id, double judgedAt, std::optional<std::int64_t> contextID, bool returnable = true,
        std::optional<std::int64_t> appID = std::nullopt, std::optional<std::int64_t> hostID = std::nullopt);
    // A frame straight into `frames`, without catalogue rows.
    void insertFrame(double capturedAt, const std::string& segmentPath = "/segments/a.mp4",
        std::optional<std::int64_t> appID = std::nullopt, std::optional<bool> inDock = std::nullopt);
    void insertOpenCount(double at, int productive, int unproductive);

    // The first column of every row, as integers (NULL as nothing).
    std::vector<std::optional<std::int64_t>> column(const std::string& sql);
    std::optional<std::int64_t> value(const std::string& sql);
    // One integer column of one context row (the column name is the test's own text).
    std::optional<std::int64_t> contextValue(const std::string& column, std::int64_t id);

    TemporaryDirectory folder;
    std::filesystem::path storeFile = folder / "support" / "quorvel.sqlite";
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> settings;
    std::vector<std::string> askedNames; // bundle identifiers the app-name lookup was asked for
    std::shared_ptr<ContextStore> store;
    // A second connection to the same file, as another program would have.
    std::unique_ptr<SQLiteConnection> db;

private:
    std::shared_ptr<std::atomic<int>> notices_ = std::make_shared<std::atomic<int>>(0);
    NotificationObserver observer_;
};

} // namespace quorvel::test

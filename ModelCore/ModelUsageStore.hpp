#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Database/WaitingRows.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "ModelCore/ModelCallRecord.hpp"

namespace quorvel {

class NotificationCenter;

// The helper's account of its model calls: one `model_calls` row per try, on a connection of its
// own to the store file, migrated through the store's schema so the table exists even before the
// context store was opened. After each written row "ModelUsageStoreDidRecord" is posted on the
// main executor (the relay forwards it to the other programs). The calls are serialised by one
// mutex and block on the file; callers reach it from the worker pool.
class ModelUsageStore {
public:
    static constexpr const char* didRecordNotification = "ModelUsageStoreDidRecord";
    static constexpr std::size_t maximumWaitingRows = 1000;

    struct Environment {
        Executor main; // where the notification is posted
        std::shared_ptr<NotificationCenter> center; // none: nothing is posted
    };

    struct Counts {
        std::int64_t calls = 0;
        std::int64_t failures = 0;

        bool operator==(const Counts&) const = default;
    };
    using Stats = std::unordered_map<UsageRule, Counts>;

    // Creates the file's folder (0700) when missing, opens the file and brings its schema up to
    // date. Throws std::filesystem::filesystem_error or SQLiteConnection::Failure.
    ModelUsageStore(const std::filesystem::path& file, Environment environment);
    ModelUsageStore(const ModelUsageStore&) = delete;
    ModelUsageStore& operator=(const ModelUsageStore&) = delete;

    // As the constructor; on failure logs "사용량 저장소를 열 수 없음: …" (category "model") and
    // answers none, so that model calls go on without rows.
    static std::shared_ptr<ModelUsageStore> open(const std::filesystem::path& file, Environment environment);

    // One row: the try's start in whole seconds rounded down, the rule id as the task, the kind's
    // raw value, the priced cost (NULL where no price applies). Throws SQLiteConnection::Failure,
    // and then posts nothing; a row refused for a while (the disk full, another program holding
    // the store) is kept (up to maximumWaitingRows) and written with the next row that can be.
    void record(Date calledAt, std::string_view rule, ModelKind kind, std::string_view connectionName,
        std::string_view model, const TokenUsage& usage, bool succeeded);

    // Calls and failed calls per rule of the rows in [from, to) (whole seconds); every custom
    // rule counts under `custom`.
    Stats callStats(Date from, Date to);

    // The rows in [from, to), oldest first.
    std::vector<ModelCallRecord> records(Date from, Date to);

private:
    Environment environment_;
    std::mutex mutex_;
    SQLiteConnection db_;
    WaitingRows<std::vector<SQLiteConnection::Value>> waiting_ { maximumWaitingRows }; // rows not written yet
};

} // namespace quorvel

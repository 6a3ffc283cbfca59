#include "ModelCore/ModelUsageStore.hpp"

#include <boost/asio/post.hpp>

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelPricing.hpp"
#include "Platform/DataAtRest.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;

const std::filesystem::path& preparedFolder(const std::filesystem::path& file)
{
    ensurePrivateFolder(file.parent_path());
    return file;
}

} // namespace

ModelUsageStore::ModelUsageStore(const std::filesystem::path& file, Environment environment)
    : environment_(std::move(environment))
    , db_(preparedFolder(file))
{
    DatabaseSchema::migrate(db_);
}

std::shared_ptr<ModelUsageStore> ModelUsageStore::open(const std::filesystem::path& file, Environment environment)
{
    try {
        return std::make_shared<ModelUsageStore>(file, std::move(environment));
    } catch (const std::exception& error) {
        Log("model").error(std::string("사용량 저장소를 열 수 없음: ") + error.what());
        return nullptr;
    }
}

void ModelUsageStore::record(Date calledAt, std::string_view rule, ModelKind kind, std::string_view connectionName,
    std::string_view model, const TokenUsage& usage, bool succeeded)
{
    const auto cost = ModelPricing::cost(kind, model, usage.input, usage.cachedInput, usage.output);
    {
        const std::scoped_lock lock(mutex_);
        waiting_.add({ SQLiteValues::seconds(calledAt), std::string(rule), std::string(rawValue(kind)),
            std::string(connectionName), std::string(model), usage.input, usage.cachedInput, usage.output,
            cost ? SQLiteConnection::Value(*cost) : SQLiteConnection::Value(nullptr),
            std::int64_t { succeeded ? 1 : 0 } });
        const auto outcome = waiting_.write([this](const std::vector<std::vector<SQLiteConnection::Value>>& rows) {
            db_.transaction([&] {
                for (const auto& row : rows)
                    db_.run("INSERT INTO model_calls (called_at, task, kind, connection_name, model, input_tokens, "
                            "cached_input_tokens,\n    output_tokens, cost, succeeded)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        row);
            });
        });
        if (outcome.failure)
            throw *outcome.failure;
    }
    if (environment_.center) {
        boost::asio::post(environment_.main,
            [center = environment_.center] { center->post(ModelUsageStore::didRecordNotification); });
    }
}

ModelUsageStore::Stats ModelUsageStore::callStats(Date from, Date to)
{
    struct Group {
        std::string task;
        std::int64_t calls;
        std::int64_t failures;
    };
    const std::scoped_lock lock(mutex_);
    const auto groups = db_.query("SELECT task, COUNT(*), SUM(succeeded = 0) FROM model_calls WHERE called_at >= ? "
                                  "AND called_at < ? GROUP BY task",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) },
        [](const Row& row) { return Group { row.string(0), row.int64(1), row.int64(2) }; });
    Stats stats;
    for (const auto& group : groups) {
        auto& counts = stats[UsageRule::fromTask(group.task)];
        counts.calls += group.calls;
        counts.failures += group.failures;
    }
    return stats;
}

std::vector<ModelCallRecord> ModelUsageStore::records(Date from, Date to)
{
    const std::scoped_lock lock(mutex_);
    return db_.query("SELECT called_at, task, kind, connection_name, model, input_tokens, cached_input_tokens, "
                     "output_tokens, cost, succeeded FROM model_calls WHERE called_at >= ? AND called_at < ? "
                     "ORDER BY called_at, id",
        { SQLiteValues::seconds(from), SQLiteValues::seconds(to) }, [](const Row& row) {
            return ModelCallRecord { row.date(0), UsageRule::fromTask(row.string(1)),
                fromRawValue<ModelKind>(row.string(2)).value_or(ModelKind::compatible), row.string(3), row.string(4),
                TokenUsage { row.int64(5), row.int64(6), row.int64(7) }, row.optionalReal(8), row.int64(9) != 0 };
        });
}

} // namespace quorvel

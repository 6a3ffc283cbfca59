#include <algorithm>

#include "ContextCore/Rules/PromptRules.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using namespace AIMemoryInput;

// A live context as the observation reads it.
struct ContextRow {
    std::int64_t id = 0;
    ContextProductivity productivity = ContextProductivity::productive;
    std::string name;
    std::string about;
    Date createdAt;
    std::optional<std::int64_t> projectID;
    bool isProjectSetByUser = false;
    bool isDetected = true;
};

struct JudgedFeatures {
    std::vector<std::string> apps;
    std::vector<std::string> sites;
};

struct ActivityFeatures {
    std::vector<std::string> apps;
    std::vector<std::string> clueTexts;
};

struct CorrectionRow {
    std::int64_t contextID = 0;
    std::string from;
    std::string to;
    Date correctedAt;
};

// Follows the merge links as far as they lead; a cycle ends at the id where it closes.
std::int64_t followMerges(std::int64_t id, const std::map<std::int64_t, std::int64_t>& mergedInto)
{
    std::set<std::int64_t> visited { id };
    for (auto next = mergedInto.find(id); next != mergedInto.end(); next = mergedInto.find(id)) {
        if (!visited.insert(next->second).second)
            break;
        id = next->second;
    }
    return id;
}

} // namespace

AIMemory ContextStore::aiMemory()
{
    return stateAIMemory(StateKeys::aiMemory()).value_or(AIMemory {});
}

void ContextStore::saveAIMemory(const std::optional<AIMemory>& memory, Date reflectedDay)
{
    transaction([&] {
        if (memory)
            setStateValue(StateKeys::aiMemory(), *memory);
        setStateValue(StateKeys::aiMemoryReflectedDay(), reflectedDay);
    });
}

bool ContextStore::hasPendingAnalysis(DateInterval day, Date since)
{
    const std::vector<SQLiteConnection::Value> values
        = { SQLiteValues::seconds(since), SQLiteValues::seconds(day.end), SQLiteValues::seconds(day.start) };
    if (hasRow("SELECT 1 FROM frames WHERE segment_path NOT IN (SELECT segment_path FROM analysis_batch_segments)\n"
               "GROUP BY segment_path HAVING MIN(captured_at) >= ? AND MIN(captured_at) < ? AND MAX(captured_at) >= ?\n"
               "LIMIT 1",
            values))
        return true;
    // A batch given up after its last attempt is never tried again: the day does not wait for it.
    return hasRow("SELECT 1 FROM analysis_batches WHERE status = 'failed' AND start_at >= ? AND start_at < ? "
                  "AND end_at >= ? AND attempts < ? LIMIT 1",
        { values[0], values[1], values[2], failedBatchAttemptLimit });
}

Observation ContextStore::memoryObservation(DateInterval day)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();

    std::map<std::int64_t, std::string> projectNames;
    for (const ProjectRecord& project : projects())
        projectNames.emplace(project.id, project.name);
    const auto projectName = [&](std::optional<std::int64_t> id) -> std::optional<std::string> {
        if (!id)
            return std::nullopt;
        const auto found = projectNames.find(*id);
        if (found == projectNames.end())
            return std::nullopt;
        return found->second;
    };

    const auto rows = db.query("SELECT id, productivity, name, about, created_at, project_id, project_set_by_user, "
                               "detected FROM contexts WHERE merged_into IS NULL ORDER BY created_at, id",
        {}, [](const Row& row) {
            return ContextRow {
                .id = row.int64(0),
                .productivity = row.string(1) == "unproductive" ? ContextProductivity::unproductive
                                                                : ContextProductivity::productive,
                .name = row.string(2),
                .about = row.string(3),
                .createdAt = row.date(4),
                .projectID = row.optionalInt64(5),
                .isProjectSetByUser = row.int64(6) != 0,
                .isDetected = row.int64(7) != 0,
            };
        });

    std::map<std::int64_t, JudgedFeatures> judged;
    db.query("SELECT q.context_id, a.name, s.domain FROM quick_judgments q\n"
             "LEFT JOIN apps a ON a.id = q.app_id LEFT JOIN hosts h ON h.id = q.host_id "
             "LEFT JOIN sites s ON s.id = h.site_id\n"
             "WHERE q.context_id IS NOT NULL ORDER BY q.judged_at, q.id",
        {}, [&](const Row& row) {
            JudgedFeatures& features = judged[row.int64(0)];
            if (auto app = row.optionalString(1))
                features.apps.push_back(std::move(*app));
            if (auto site = row.optionalString(2))
                features.sites.push_back(std::move(*site));
            return true;
        });

    std::map<std::int64_t, ActivityFeatures> activities;
    db.query("SELECT context_id, app, clues FROM activities WHERE context_id IS NOT NULL ORDER BY start_at, id", {},
        [&](const Row& row) {
            ActivityFeatures& features = activities[row.int64(0)];
            features.apps.push_back(row.string(1));
            features.clueTexts.push_back(row.string(2));
            return true;
        });

    const auto featuresOf = [&](std::int64_t id) {
        static const JudgedFeatures noJudgments;
        static const ActivityFeatures noActivities;
        const auto judgedFound = judged.find(id);
        const auto activitiesFound = activities.find(id);
        const JudgedFeatures& judgments = judgedFound == judged.end() ? noJudgments : judgedFound->second;
        const ActivityFeatures& acts = activitiesFound == activities.end() ? noActivities : activitiesFound->second;
        return Features::scored(judgments.apps, judgments.sites, acts.apps);
    };
    std::map<std::int64_t, std::size_t> rowIndex;
    std::vector<Features> features;
    features.reserve(rows.size());
    for (const ContextRow& row : rows) {
        rowIndex.emplace(row.id, features.size());
        features.push_back(featuresOf(row.id));
    }

    Observation observation;
    std::vector<Features> dayFeatures;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ContextRow& row = rows[index];
        if (row.createdAt < day.start || !(row.createdAt < day.end))
            continue;
        std::vector<std::optional<std::vector<std::string>>> clueLists;
        if (const auto found = activities.find(row.id); found != activities.end()) {
            const auto& texts = found->second.clueTexts;
            for (std::size_t position = 0; position < std::min<std::size_t>(2, texts.size()); ++position)
                clueLists.emplace_back(SQLiteValues::textsOfJsonArray(texts[position]));
        }
        observation.contexts.emplace_back(row.createdAt, row.name, row.about, row.isDetected, row.productivity,
            projectName(row.projectID), row.isProjectSetByUser, features[index], clueLists);
        dayFeatures.push_back(features[index]);
    }

    std::map<std::int64_t, std::int64_t> mergedInto;
    db.query("SELECT id, merged_into FROM contexts WHERE merged_into IS NOT NULL", {}, [&](const Row& row) {
        mergedInto.emplace(row.int64(0), row.int64(1));
        return true;
    });

    const std::vector<SQLiteConnection::Value> window
        = { SQLiteValues::seconds(day.start), SQLiteValues::seconds(day.end) };
    const auto projectText = [&](std::optional<std::int64_t> id) {
        return projectName(id).value_or(std::string(PromptRules::none));
    };
    const auto projectCorrections = db.query(
        "SELECT context_id, from_project_id, to_project_id, corrected_at FROM project_corrections\n"
        "WHERE corrected_at >= ? AND corrected_at < ? ORDER BY corrected_at, id",
        window, [&](const Row& row) {
            return CorrectionRow { row.int64(0), projectText(row.optionalInt64(1)), projectText(row.optionalInt64(2)),
                row.date(3) };
        });
    const auto productivityCorrections = db.query(
        "SELECT context_id, from_productivity, to_productivity, corrected_at FROM productivity_corrections\n"
        "WHERE corrected_at >= ? AND corrected_at < ? ORDER BY corrected_at, id",
        window, [](const Row& row) { return CorrectionRow { row.int64(0), row.string(1), row.string(2), row.date(3) }; });

    const auto addCorrections = [&](const std::vector<CorrectionRow>& corrections, Correction::Kind kind) {
        for (const CorrectionRow& correction : corrections) {
            if (correction.from == correction.to)
                continue;
            const auto found = rowIndex.find(followMerges(correction.contextID, mergedInto));
            if (found == rowIndex.end())
                continue;
            const ContextRow& row = rows[found->second];
            observation.corrections.push_back({ kind, correction.correctedAt, row.name, row.about,
                features[found->second], correction.from, correction.to });
        }
    };
    addCorrections(projectCorrections, Correction::Kind::project);
    addCorrections(productivityCorrections, Correction::Kind::productivity);
    std::ranges::stable_sort(observation.corrections, {}, &Correction::correctedAt);

    std::vector<StatContext> statContexts;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (rows[index].createdAt < day.end)
            statContexts.push_back({ features[index], rows[index].productivity, projectName(rows[index].projectID) });
    }

    observation.flags = flags(day);
    observation.stats = statLines(dayFeatures, statContexts);
    return observation;
}

} // namespace quorvel

#include "ModelCore/UsageSummary.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace quorvel {
namespace {

std::int64_t tokensOf(const ModelCallRecord& record)
{
    return addingCounts(record.usage.input, record.usage.output);
}

std::vector<ModelCallRecord> recordsOf(const std::vector<UsageSummary::DayRecord>& dayRecords,
    const std::function<bool(const UsageSummary::DayRecord&)>& include)
{
    std::vector<ModelCallRecord> records;
    for (const auto& dayRecord : dayRecords) {
        if (include(dayRecord))
            records.push_back(dayRecord.record);
    }
    return records;
}

} // namespace

std::optional<UsageRow> UsageRow::make(const UsageRule& rule, const std::vector<ModelCallRecord>& records)
{
    UsageRow row { rule, {}, 0, 0, 0, std::nullopt };
    std::map<std::string, std::int64_t> uses;
    double knownCost = 0;
    bool anyKnown = false;
    for (const auto& record : records) {
        if (record.rule != rule)
            continue;
        ++row.calls;
        row.input = addingCounts(row.input, record.usage.input);
        row.output = addingCounts(row.output, record.usage.output);
        ++uses[record.connectionName + " \u00B7 " + record.model];
        if (record.cost) {
            knownCost += *record.cost;
            anyKnown = true;
        }
    }
    if (rule.isCustom() && row.calls == 0)
        return std::nullopt;

    std::vector<std::pair<std::string, std::int64_t>> ranked(uses.begin(), uses.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (auto& [text, count] : ranked)
        row.models.push_back(std::move(text));

    if (row.calls == 0)
        row.cost = 0.0;
    else if (anyKnown)
        row.cost = knownCost;
    return row;
}

UsageTable UsageTable::make(const std::vector<ModelCallRecord>& records)
{
    UsageTable table { {}, static_cast<std::int64_t>(records.size()), 0, 0, 0, false };
    for (const auto& rule : UsageRule::allCases()) {
        if (auto row = UsageRow::make(rule, records)) {
            table.input = addingCounts(table.input, row->input);
            table.output = addingCounts(table.output, row->output);
            table.rows.push_back(std::move(*row));
        }
    }
    for (const auto& record : records) {
        if (record.cost)
            table.cost += *record.cost;
        else
            table.hasUnknownCost = true;
    }
    return table;
}

Date UsageSummary::windowStart(Date now, const AppCalendar& calendar)
{
    const Date today = calendar.startOfDay(now);
    return calendar.startOfDay(calendar.adding(AppCalendar::Component::day, -(dayCount - 1), today));
}

UsageSummary::UsageSummary(const std::vector<ModelCallRecord>& records, Date now, const AppCalendar& calendar)
{
    const Date start = windowStart(now, calendar);
    for (int n = 0; n < dayCount; ++n)
        days_.push_back(calendar.startOfDay(calendar.adding(AppCalendar::Component::day, n, start)));
    const Date end = calendar.startOfDay(calendar.adding(AppCalendar::Component::day, dayCount, start));

    for (const auto& record : records) {
        if (start <= record.calledAt && record.calledAt < end)
            records_.push_back({ calendar.startOfDay(record.calledAt), record });
    }

    struct Accumulated {
        double cost = 0;
        std::int64_t tokens = 0;
    };
    std::unordered_map<BarKey, Accumulated> groups;
    for (const auto& [day, record] : records_) {
        auto& group = groups[BarKey { day, record.rule }];
        if (record.cost)
            group.cost += *record.cost;
        group.tokens = addingCounts(group.tokens, tokensOf(record));
    }
    for (const Date day : days_) {
        for (const auto& rule : UsageRule::allCases()) {
            if (const auto group = groups.find(BarKey { day, rule }); group != groups.end())
                bars_.push_back({ day, rule, group->second.cost, group->second.tokens });
        }
    }

    table_ = UsageTable::make(recordsOf(records_, [](const DayRecord&) { return true; }));
    tokens_ = addingCounts(table_.input, table_.output);
}

bool UsageSummary::hasRecords(Date day) const
{
    return std::any_of(records_.begin(), records_.end(), [&](const DayRecord& record) { return record.day == day; });
}

UsageTable UsageSummary::table(Date day) const
{
    return UsageTable::make(recordsOf(records_, [&](const DayRecord& record) { return record.day == day; }));
}

} // namespace quorvel

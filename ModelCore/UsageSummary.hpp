#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "ModelCore/ModelCallRecord.hpp"
#include "ModelCore/UsageRule.hpp"

namespace quorvel {

// One bar of the usage chart: the calls of one rule on one day.
struct UsageBar {
    Date day; // start of the day
    UsageRule rule;
    double cost; // sum of the known costs, 0 when none is known
    std::int64_t tokens; // input plus output

    bool operator==(const UsageBar&) const = default;
};

// One line of the usage table.
struct UsageRow {
    UsageRule rule;
    std::vector<std::string> models; // "connection · model", most used first, ties in text order
    std::int64_t calls;
    std::int64_t input;
    std::int64_t output;
    std::optional<double> cost; // 0 without calls; none when no call's cost is known

    // The row of a rule over the records of that rule; none for custom without calls (a
    // built-in task always gets a row).
    static std::optional<UsageRow> make(const UsageRule& rule, const std::vector<ModelCallRecord>& records);

    bool operator==(const UsageRow&) const = default;
};

struct UsageTable {
    std::vector<UsageRow> rows; // the six task rows, then custom when custom calls exist
    std::int64_t calls;
    std::int64_t input;
    std::int64_t output;
    double cost; // the sum of all known costs
    bool hasUnknownCost; // `cost` is then a lower bound

    static UsageTable make(const std::vector<ModelCallRecord>& records);

    bool operator==(const UsageTable&) const = default;
};

// The usage report of the last 30 days, today included.
class UsageSummary {
public:
    static constexpr int dayCount = 30;

    struct BarKey {
        Date day;
        UsageRule rule;
        bool operator==(const BarKey&) const = default;
    };

    struct DayRecord {
        Date day; // start of the call's day
        ModelCallRecord record;
    };

    UsageSummary(const std::vector<ModelCallRecord>& records, Date now, const AppCalendar& calendar);

    // The start of the window's first day: 29 days before today.
    static Date windowStart(Date now, const AppCalendar& calendar);

    const std::vector<Date>& days() const { return days_; } // oldest first, the last today
    const std::vector<UsageBar>& bars() const { return bars_; }
    const UsageTable& table() const { return table_; }
    std::int64_t tokens() const { return tokens_; }
    const std::vector<DayRecord>& records() const { return records_; } // the window's calls in the order given

    bool isEmpty() const { return records_.empty(); }
    bool hasRecords(Date day) const;
    // The table of one day of the window.
    UsageTable table(Date day) const;

private:
    std::vector<Date> days_;
    std::vector<UsageBar> bars_;
    UsageTable table_;
    std::int64_t tokens_ = 0;
    std::vector<DayRecord> records_;
};

} // namespace quorvel

template <> struct std::hash<quorvel::UsageSummary::BarKey> {
    std::size_t operator()(const quorvel::UsageSummary::BarKey& key) const noexcept
    {
        return std::hash<double>()(key.day.secondsSince1970()) * 31 + std::hash<quorvel::UsageRule>()(key.rule);
    }
};

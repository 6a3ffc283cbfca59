#include "ContextCore/Analysis/ConsolidationFlow.hpp"
#include "ContextCore/Analysis/ConsolidationRules.hpp"
#include "ContextCore/Analysis/CurrentContextCorrection.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ConsolidationRules::MergeMember;
using Positions = std::vector<std::size_t>;

std::string minutes(const ConsolidationFlow::Item& item)
{
    const int total = static_cast<int>(item.time.secondsSince1970()) / 60;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", total / 60 % 24, total % 60);
    return text;
}

Date at(int hour, int minute)
{
    return Date(hour * 3600.0 + minute * 60.0);
}

TEST(ConsolidationFlow, OneLinePerRunOfAContext)
{
    const std::vector<ConsolidationFlow::Item> items { { at(9, 20), "c1", "Mail" }, { at(9, 0), "c1", "Safari" },
        { at(9, 10), "c2", "Numbers" }, { at(9, 5), "c1", "Mail" } };
    EXPECT_EQ(ConsolidationFlow::lines(items, ConsolidationFlow::lineLimit, minutes),
        (std::vector<std::string> { "09:00 c1 Safari", "09:10 c2 Numbers", "09:20 c1 Mail" }));

    const std::vector<ConsolidationFlow::Item> sameTime { { at(14, 5), "c3", "Safari" }, { at(14, 5), "c3", "Mail" },
        { at(14, 5), "c1", "Notes" } };
    EXPECT_EQ(ConsolidationFlow::lines(sameTime, 10, minutes),
        (std::vector<std::string> { "14:05 c3 Safari", "14:05 c1 Notes" }));
    EXPECT_TRUE(ConsolidationFlow::lines({}, 10, minutes).empty());
    EXPECT_TRUE(ConsolidationFlow::lines(sameTime, 0, minutes).empty());
}

TEST(ConsolidationFlow, KeepsTheLastLines)
{
    std::vector<ConsolidationFlow::Item> items;
    for (int index = 0; index < 450; ++index)
        items.push_back({ Date(index * 60.0), index % 2 ? "c1" : "c2", std::to_string(index) });
    const auto lines = ConsolidationFlow::lines(items, ConsolidationFlow::lineLimit, minutes);
    ASSERT_EQ(lines.size(), 400u);
    EXPECT_EQ(lines.front(), "00:50 c2 50");
    EXPECT_EQ(lines.back(), "07:29 c1 449");
}

TEST(ConsolidationRules, MergeableMembers)
{
    const MergeMember productive { .isProductive = true };
    const MergeMember unproductive {};
    const MergeMember productivePinned { .isProductive = true, .isPinned = true };
    const MergeMember productiveCurrent { .isProductive = true, .isCurrent = true };
    const MergeMember productiveCorrected { .isProductive = true, .isCorrected = true };
    const struct {
        MergeMember keep;
        std::vector<MergeMember> members;
        Positions expected;
    } cases[] = {
        { productive, { productivePinned, unproductive, productive }, { 0, 1, 2 } },
        { unproductive, { productiveCurrent, unproductive, productive }, { 1, 2 } },
        { unproductive, { productivePinned }, {} },
        { productiveCorrected, { unproductive, productive }, { 1 } },
        { productive, { unproductive, productiveCorrected }, { 0 } },
        { productive, { productiveCorrected, unproductive }, { 0 } },
        { productive, { productiveCorrected, productive, unproductive, productivePinned }, { 0, 1, 3 } },
        { unproductive, { { .isCorrected = true }, productive }, { 0 } },
        { productive, {}, {} },
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(ConsolidationRules::mergeable(cases[index].keep, cases[index].members), cases[index].expected)
            << "case " << index;
}

TEST(CurrentContextCorrection, Target)
{
    using CurrentContextCorrection::LatestJudgment;
    using CurrentContextCorrection::target;
    const Date frame(1'000'000);
    const LatestJudgment earlier { frame.adding(-1), 7 };
    EXPECT_EQ(target(3, false, frame, earlier, true, true), 3);
    EXPECT_EQ(target(3, false, frame, LatestJudgment { frame, 7 }, true, true), std::nullopt) << "same instant";
    EXPECT_EQ(target(3, false, frame, LatestJudgment { frame.adding(-1), 3 }, true, true), std::nullopt);
    EXPECT_EQ(target(3, false, frame, LatestJudgment { frame.adding(-1), std::nullopt }, true, true), 3);
    EXPECT_EQ(target(3, false, frame, std::nullopt, true, true), std::nullopt);
    EXPECT_EQ(target(std::nullopt, false, frame, earlier, true, true), std::nullopt);
    EXPECT_EQ(target(3, true, frame, earlier, true, true), std::nullopt);
    EXPECT_EQ(target(3, false, frame, earlier, false, true), std::nullopt);
    EXPECT_EQ(target(3, false, frame, earlier, true, false), std::nullopt);
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Records/ProjectRules.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using Assignment = ProjectRules::Assignment;

TEST(ProjectRecord, DerivedColourAndSymbolFallBackWhileTheRecordKeepsTheText)
{
    ProjectRecord record { 1, "Home", "", "Red", "folder", true };
    EXPECT_EQ(record.projectColor(), ProjectColor::blue);
    EXPECT_EQ(record.color, "Red");
    EXPECT_EQ(record.iconSymbol(), "folder.fill");
    record.color = "";
    record.icon = "globe";
    EXPECT_EQ(record.projectColor(), ProjectColor::blue);
    EXPECT_EQ(record.iconSymbol(), "globe");
    record.color = "mint";
    EXPECT_EQ(record.projectColor(), ProjectColor::mint);

    EXPECT_EQ(allCases<ProjectColor>().size(), 12u);
    EXPECT_EQ(rawValue(allCases<ProjectColor>().back()), "brown");
    EXPECT_EQ(ProjectIcons::all.front(), ProjectIcons::defaultSymbol);
}

TEST(ProjectRules, MergedAssignment)
{
    const Assignment none {};
    const Assignment userNone { std::nullopt, true };
    const Assignment auto5 { 5, false };
    const Assignment user7 { 7, true };
    EXPECT_EQ(ProjectRules::mergedAssignment(userNone, { user7 }), userNone);
    EXPECT_EQ(ProjectRules::mergedAssignment(auto5, { user7 }), auto5);
    EXPECT_EQ(ProjectRules::mergedAssignment(none, { auto5, userNone, user7 }), user7);
    EXPECT_EQ(ProjectRules::mergedAssignment(none, { userNone, auto5 }), auto5);
    EXPECT_EQ(ProjectRules::mergedAssignment(none, { userNone }), none);
}

TEST(ProjectRules, IndicesSharingProject)
{
    const std::vector<Assignment> assignments { {}, { 5, false }, { 7, true }, {}, { 5, true } };
    EXPECT_THAT(ProjectRules::indicesSharingProject(std::nullopt, assignments), ElementsAre(0, 1, 3, 4));
    EXPECT_THAT(ProjectRules::indicesSharingProject(7, assignments), ElementsAre(0, 2, 3));
}

TEST(ProjectRules, OrderedAndNextColour)
{
    EXPECT_THAT(ProjectRules::ordered({ 3, 1, 3, 9 }, { 1, 2, 3 }), ElementsAre(3, 1, 2));
    EXPECT_THAT(ProjectRules::ordered({}, { 2, 1 }), ElementsAre(2, 1));

    EXPECT_EQ(ProjectRules::nextColorIndex(12, { 0, 1, 3 }), 2);
    EXPECT_EQ(ProjectRules::nextColorIndex(12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1 }), 2);
    EXPECT_EQ(ProjectRules::nextColorIndex(0, { 0 }), 0);
}

TEST(ProjectRules, MovedAndInsertionIndex)
{
    const std::vector<int> list { 10, 20, 30 };
    EXPECT_THAT(ProjectRules::moved(list, 10, 2), ElementsAre(20, 10, 30));
    EXPECT_THAT(ProjectRules::moved(list, 10, 3), ElementsAre(20, 30, 10));
    EXPECT_THAT(ProjectRules::moved(list, 10, 0), ElementsAre(10, 20, 30));
    EXPECT_THAT(ProjectRules::moved(list, 30, 0), ElementsAre(30, 10, 20));
    EXPECT_THAT(ProjectRules::moved(list, 20, 99), ElementsAre(10, 30, 20));
    EXPECT_THAT(ProjectRules::moved(list, 20, -4), ElementsAre(20, 10, 30));
    EXPECT_THAT(ProjectRules::moved(list, 40, 1), ElementsAre(10, 20, 30));

    const std::vector<double> boundaries { 10, 30, 50 };
    EXPECT_EQ(ProjectRules::insertionIndex(5, boundaries), 0u);
    EXPECT_EQ(ProjectRules::insertionIndex(30, boundaries), 2u);
    EXPECT_EQ(ProjectRules::insertionIndex(60, boundaries), 3u);
}

} // namespace
} // namespace quorvel

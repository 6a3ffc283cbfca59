#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

std::string text(const SQLiteConnection::Value& value)
{
    return std::get<std::string>(value);
}

TEST(SQLiteValues, JsonArrayOfTexts)
{
    EXPECT_EQ(text(SQLiteValues::jsonArray({})), "[]");
    const std::vector<std::string> clues { "WEB-142", "feature/pay-retry", "메일 \"회신\"", "tab\there" };
    EXPECT_EQ(text(SQLiteValues::jsonArray(clues)), R"(["WEB-142","feature\/pay-retry","메일 \"회신\"","tab\there"])");
    const std::vector<std::string> broken { std::string("a\xff") };
    EXPECT_EQ(text(SQLiteValues::jsonArray(broken)), "[\"a\xEF\xBF\xBD\"]");
    EXPECT_EQ(parseJson(text(SQLiteValues::jsonArray(clues))), Json(clues));
}

} // namespace
} // namespace quorvel

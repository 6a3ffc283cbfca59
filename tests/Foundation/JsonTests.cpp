#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CanonicalJson, SortsKeysKeepsSlashesAndWritesWholeDoublesAsIntegers)
{
    const Json value = parseJson(R"({"b":"a/b","a":[1.0,0.5,-3,true,null],"c":{"é":"\u0001\n","q":"\"x\" \\ \t"}})");
    EXPECT_EQ(canonicalJson(value), R"({"a":[1,0.5,-3,true,null],"b":"a/b","c":{"q":"\"x\" \\ \t","é":"\u0001\n"}})");
}

TEST(CanonicalJson, PrettyFormUsesTwoSpacesAndSpacedColons)
{
    const Json value = {{"a", 1}, {"b", Json::array({true})}, {"e", Json::object()}};
    EXPECT_EQ(canonicalJson(value, JsonStyle::pretty), "{\n  \"a\" : 1,\n  \"b\" : [\n    true\n  ],\n  \"e\" : {}\n}");
}

TEST(CanonicalJson, RefusesNonFiniteNumbersAndRepairsIllFormedText)
{
    EXPECT_THROW(canonicalJson(Json(std::numeric_limits<double>::infinity())), JsonError);
    EXPECT_EQ(canonicalJson(Json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

TEST(ParseJson, EveryParserFailureIsAJsonError)
{
    for (const char* text : {"", "{", "[1,]", "\"\\x\"", "\"\xFF\"", "1e999", "{\"a\":-1e400}"})
        EXPECT_THROW(parseJson(text), JsonError) << text;
}

// Arrays or objects nested `depth` deep, the innermost holding `inner`.
std::string nested(std::size_t depth, bool objects, std::string_view inner = "1")
{
    std::string text;
    for (std::size_t level = 0; level < depth; ++level)
        text += objects ? "{\"a\":" : "[";
    text += inner;
    text.append(depth, objects ? '}' : ']');
    return text;
}

TEST(ParseJson, RefusesNestingDeeperThanTheLimit)
{
    constexpr std::size_t maxJsonDepth = 256;
    for (const bool objects : {false, true}) {
        EXPECT_NO_THROW(parseJson(nested(maxJsonDepth, objects))) << objects;
        for (const std::size_t depth : {maxJsonDepth + 1, std::size_t(100000)}) {
            try {
                parseJson(nested(depth, objects));
                FAIL() << depth;
            } catch (const JsonError& error) {
                EXPECT_THAT(error.what(), testing::HasSubstr("nest deeper than 256 levels")) << depth;
            }
        }
        // Unclosed nesting is refused the same way.
        EXPECT_THROW(parseJson(std::string(100000, objects ? '{' : '[')), JsonError);
    }
    // Brackets inside strings, after an escaped quote too, are text.
    EXPECT_NO_THROW(parseJson(nested(maxJsonDepth, false, "\"\\\"" + std::string(1000, '[') + "\"")));
}

TEST(ParseJson, ANulByteAnywhereIsInvalid)
{
    using namespace std::string_literals;
    for (const std::string& text : {
             "{\"a\":1}\0"s,
             "{\"a\":1}\0{\"b\":2}"s,
             "{\"a\":1}\0garbage"s,
             "{\"a\":1} \0 "s,
             "\0{\"a\":1}"s,
             "{\"a\":\"x\0y\"}"s,
             "[1,\0 2]"s,
         }) {
        try {
            parseJson(text);
            FAIL() << text.size();
        } catch (const JsonError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("NUL byte at byte " + std::to_string(text.find('\0') + 1)));
        }
    }
    // Written as an escape, the character is text like any other.
    EXPECT_EQ(parseJson(R"({"a":"x\u0000y"})")["a"], "x\0y"s);
}

TEST(JsonReaders, IntegersAreIntegralNumbersInRange)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"3", 3},
        {"3.0", 3},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"1e30", std::nullopt},
        {"3.5", std::nullopt},
        {"\"3\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonInt64(parseJson(c.text)), c.expected) << c.text;
}

TEST(JsonReaders, ObjectReaderNamesTheMemberThatFails)
{
    const Json value = parseJson(R"({"name":"x","count":"2","inner":{"flag":1},"none":null})");
    const JsonObjectReader reader(value, "rule");
    EXPECT_EQ(reader.string("name"), "x");
    EXPECT_FALSE(reader.optionalInt64("none"));
    EXPECT_FALSE(reader.optionalInt64("absent"));
    try {
        reader.int64("count");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "rule.count: expected an integer");
    }
    try {
        reader.object("inner").boolean("flag");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "rule.inner.flag: expected a boolean");
    }
    EXPECT_THROW(reader.string("missing"), JsonError);
    EXPECT_THROW(parseJson("{"), JsonError);
}

TEST(JsonReaders, StringArraysTakeNothingElse)
{
    const Json value = parseJson(R"({"ok":["a","",""],"empty":[],"mixed":["a",1],"nulls":[null],"one":"a"})");
    const JsonObjectReader reader(value, "item");
    EXPECT_EQ(reader.strings("ok"), (std::vector<std::string> { "a", "", "" }));
    EXPECT_TRUE(reader.strings("empty").empty());
    for (const auto* key : { "mixed", "nulls", "one", "absent" })
        EXPECT_THROW(reader.strings(key), JsonError) << key;
}

} // namespace
} // namespace quorvel

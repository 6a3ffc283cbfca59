#include "Foundation/Json.hpp"
#include "Platform/Settings/SettingsValue.hpp"

#include "Platform/Settings/SettingsError.hpp"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace quorvel {
namespace {

// Through the file form and back, as a settings file stores it.
std::optional<SettingsValue> throughFile(const SettingsValue& value)
{
    return SettingsValue::fromJson(parseJson(value.toJson().dump(2)));
}

TEST(SettingsValue, KeepsKindAndValueThroughTheFileForm)
{
    const SettingsValue values[] = {
        true,
        false,
        0,
        -42,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        3.0,
        -0.0,
        0.1,
        1e300,
        5e-324,
        "",
        "text with \"quotes\", slashes / and 한국어",
        Date(0),
        Date(1700000000.123456789),
        Date(-1.5),
        Bytes{},
        Bytes{0, 1, 2, 0xff},
        SettingsValue::Array{},
        SettingsValue::Array{1, 2.5, "x", Date(5), SettingsValue::Array{true}},
        SettingsValue::Dictionary{},
        SettingsValue::Dictionary{{"date", Date(12.25)}, {"data", Bytes{9}}, {"list", std::vector<std::string>{"a"}},
                                  {"$date", 1}, {"$data", 2}},
    };
    for (const auto& value : values) {
        const auto back = throughFile(value);
        ASSERT_TRUE(back.has_value()) << value.toJson().dump();
        EXPECT_EQ(*back, value) << value.toJson().dump();
    }
    // A double stays a double even when whole, and -0.0 keeps its sign.
    EXPECT_TRUE(throughFile(3.0)->is<double>());
    EXPECT_TRUE(std::signbit(*throughFile(-0.0)->getIf<double>()));
}

TEST(SettingsValue, DatesAndDataUseTheTaggedForms)
{
    EXPECT_EQ(SettingsValue(Date(1700000000.5)).toJson().dump(), R"({"$date":1700000000.5})");
    EXPECT_EQ(SettingsValue(Date(1700000000)).toJson().dump(), R"({"$date":1700000000.0})");
    EXPECT_EQ(SettingsValue(Bytes{0, 1, 2, 0xff}).toJson().dump(), R"({"$data":"AAEC/w=="})");
    EXPECT_EQ(SettingsValue(3.0).toJson().dump(), "3.0");
    EXPECT_EQ(SettingsValue(3).toJson().dump(), "3");

    // Written by hand, an integer date reads as well.
    EXPECT_EQ(SettingsValue::fromJson(parseJson(R"({"$date":1700000000})")), SettingsValue(Date(1700000000)));
}

TEST(SettingsValue, EveryFiniteDateComesBackExactly)
{
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const double seconds = std::bit_cast<double>(random());
        if (!std::isfinite(seconds))
            continue;
        const auto back = throughFile(Date(seconds));
        ASSERT_TRUE(back && back->is<Date>());
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back->getIf<Date>()->secondsSince1970()),
            std::bit_cast<std::uint64_t>(seconds))
            << seconds;
    }
}

TEST(SettingsValue, ReadsOnlyWhatItCanRepresent)
{
    struct Case {
        const char* json;
        std::optional<SettingsValue> expected;
    };
    const Case cases[] = {
        {"null", std::nullopt},
        {"[1,null]", std::nullopt},
        {R"({"a":null})", std::nullopt},
        {R"({"$date":"yesterday"})", std::nullopt},
        {R"({"$date":null})", std::nullopt},
        {R"({"$data":"not base64!"})", std::nullopt},
        {R"({"$data":5})", std::nullopt},
        {R"([{"$date":"x"}])", std::nullopt},
        {R"({"$date":1,"other":2})", SettingsValue::Dictionary{{"$date", 1}, {"other", 2}}},
        {R"({"$DATE":1})", SettingsValue::Dictionary{{"$DATE", 1}}},
        {"18446744073709551615", 18446744073709551615.0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"1e400", std::nullopt}, // refused by the parser: out of range
    };
    for (const auto& c : cases) {
        std::optional<SettingsValue> decoded;
        try {
            decoded = SettingsValue::fromJson(parseJson(c.json));
        } catch (const std::exception&) {
        }
        EXPECT_EQ(decoded, c.expected) << c.json;
    }
}

TEST(SettingsValue, RefusesWhatAFileCannotHold)
{
    const SettingsValue refused[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        Date(std::numeric_limits<double>::infinity()),
        SettingsValue::Dictionary{{"$date", 1.5}},
        SettingsValue::Dictionary{{"$data", "AA=="}},
        SettingsValue::Array{SettingsValue::Dictionary{{"inner", std::numeric_limits<double>::quiet_NaN()}}},
    };
    for (const auto& value : refused) {
        try {
            (void)value.toJson();
            ADD_FAILURE() << "stored a value a file cannot hold";
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.code(), SettingsError::Code::invalidValue);
        }
    }
    EXPECT_THROW(SettingsValue(std::numeric_limits<std::uint64_t>::max()), SettingsError);
    EXPECT_EQ(SettingsValue(std::uint64_t{7}), SettingsValue(7));
}

TEST(SettingsValue, ConvertsTheWayTypedLookupsAlwaysHave)
{
    struct Case {
        SettingsValue value;
        bool boolean;
        std::int64_t integer;
        double number;
    };
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {true, true, 1, 1},
        {false, false, 0, 0},
        {0, false, 0, 0},
        {7, true, 7, 7},
        {-3, true, -3, -3},
        {0.0, false, 0, 0},
        {0.5, true, 0, 0.5},
        {-2.9, true, -2, -2.9},
        {1e30, true, int64Max, 1e30},
        {-1e30, true, int64Min, -1e30},
        {"YES", true, 0, 0},
        {"yes", true, 0, 0},
        {"true", true, 0, 0},
        {"T", true, 0, 0},
        {"NO", false, 0, 0},
        {"false", false, 0, 0},
        {"", false, 0, 0},
        {"  42abc", true, 42, 42},
        {"-17", true, -17, -17},
        {"+5", true, 5, 5},
        {"0", false, 0, 0},
        {"007", true, 7, 7},
        {"0.5", false, 0, 0.5},
        {"3.75", true, 3, 3.75},
        {".5", false, 0, 0.5},
        {"-0.25e2", false, 0, -25},
        {"1e3", true, 1, 1000},
        {"99999999999999999999", true, int64Max, 1e20},
        {"-99999999999999999999", true, int64Min, -1e20},
        {"abc", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {Date(5), false, 0, 0},
        {Bytes{1}, false, 0, 0},
        {SettingsValue::Array{1}, false, 0, 0},
        {SettingsValue::Dictionary{{"a", 1}}, false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string shown = c.value.toJson().dump();
        EXPECT_EQ(c.value.boolValue(), c.boolean) << shown;
        EXPECT_EQ(c.value.integerValue(), c.integer) << shown;
        EXPECT_EQ(c.value.doubleValue(), c.number) << shown;
    }
}

TEST(SettingsValue, StringArrayNeedsTextsOnly)
{
    EXPECT_EQ(SettingsValue(std::vector<std::string>{"a", "b"}).stringArray(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SettingsValue(SettingsValue::Array{}).stringArray(), std::vector<std::string>{});
    EXPECT_EQ(SettingsValue(SettingsValue::Array{"a", 1}).stringArray(), std::nullopt);
    EXPECT_EQ(SettingsValue("a").stringArray(), std::nullopt);
}

} // namespace
} // namespace quorvel

// The locale of the user's numbers, from the environment as the C library reads it.
#include <gtest/gtest.h>

#include "Platform/Desktop/SystemLanguages.hpp"
#include "tests/support/ScopedEnvironment.hpp"

namespace quorvel {
namespace {

TEST(SystemLanguages, NumberLocaleFollowsTheFirstVariableSet)
{
    struct Case {
        std::string all;
        std::string numeric;
        std::string lang;
        std::string locale;
    };
    const Case cases[] = {
        { "", "de_DE.UTF-8", "en_US.UTF-8", "de_DE" },
        { "fr_CH.UTF-8@euro", "de_DE.UTF-8", "en_US.UTF-8", "fr_CH" },
        { "", "", "ko_KR.UTF-8", "ko_KR" },
        { "", "C.UTF-8", "de_DE.UTF-8", "en_US_POSIX" }, // the C locale decides, and has no region
        { "", "", "", "en_US_POSIX" },
    };
    for (const Case& test : cases) {
        const test::ScopedEnvironment environment({ { "LC_ALL", test.all }, { "LC_NUMERIC", test.numeric }, { "LANG", test.lang } });
        EXPECT_EQ(numberLocale(), test.locale) << test.all << "|" << test.numeric << "|" << test.lang;
    }
}

} // namespace
} // namespace quorvel

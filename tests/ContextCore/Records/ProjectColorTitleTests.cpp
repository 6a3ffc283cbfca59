#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ContextCore/Records/ProjectColorTitle.hpp"

namespace quorvel {
namespace {

TEST(ProjectColorTitle, EveryColourHasItsOwnNameInBothLanguages)
{
    EXPECT_EQ(title(ProjectColor::red, AppLanguage::Resolved::english), "Red");
    EXPECT_EQ(title(ProjectColor::brown, AppLanguage::Resolved::korean), "갈색");
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        std::set<std::string> names;
        for (const auto& entry : rawValueTable(ProjectColor {})) {
            const std::string name = title(entry.value, language);
            EXPECT_EQ(name.find("projectColor"), std::string::npos) << name; // a text, not the key
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 12u);
    }
}

} // namespace
} // namespace quorvel

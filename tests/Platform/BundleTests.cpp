#include "Platform/Bundle.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(Bundle, StagedBundlesCarryTheAppAndHelperIdentities)
{
    const auto app = Bundle::at(test::stagedBundle());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->identifier(), "co.brenlow.quorvel");
    EXPECT_EQ(app->string("CFBundleName"), "Quorvel");
    EXPECT_TRUE(fs::is_directory(app->resource("Localizable")));

    const auto helper = Bundle::containing(test::stagedBundle() / "helper/Quorvel Helper/bin/quorvel-helper");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->identifier(), "co.brenlow.quorvel.helper");
    EXPECT_EQ(helper->string("CFBundleName"), "Quorvel Helper");
    // The helper reads the app's resources.
    EXPECT_EQ(helper->resourceFolder(), app->resourceFolder());
}

TEST(Bundle, AFolderIsABundleOnlyWithAnIdentifierInItsInfo)
{
    const test::TemporaryDirectory folder;
    test::writeFile(folder / "good/Info.json", R"({"CFBundleIdentifier":"x.y","Count":3})");
    test::writeFile(folder / "empty/Info.json", R"({"CFBundleIdentifier":""})");
    test::writeFile(folder / "broken/Info.json", "{");
    test::writeFile(folder / "list/Info.json", "[]");

    const auto good = Bundle::at(folder / "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->identifier(), "x.y");
    EXPECT_FALSE(good->string("Count")); // not text
    EXPECT_FALSE(good->string("Missing"));
    for (const char* name : {"empty", "broken", "list", "absent"})
        EXPECT_FALSE(Bundle::at(folder / name)) << name;
    EXPECT_FALSE(Bundle::containing(folder / "good/tools/program")); // not in bin/
    EXPECT_TRUE(Bundle::containing(folder / "good/bin/program"));
}

TEST(Bundle, TheTestProgramIsNotInsideABundle)
{
    EXPECT_FALSE(Bundle::main());
}

} // namespace
} // namespace quorvel

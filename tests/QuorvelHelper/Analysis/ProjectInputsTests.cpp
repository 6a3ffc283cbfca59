#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "tests/QuorvelHelper/Analysis/AnalysisStore.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

class ProjectInputsTest : public ::testing::Test {
protected:
    ProjectInputs load() { return test::runUntilDone(io, loadProjectViews(rows.store)); }
    std::string productivity() { return test::runUntilDone(io, productivityCorrectionsText(rows.store)); }

    boost::asio::io_context io;
    test::AnalysisStore rows;
};

TEST_F(ProjectInputsTest, WithoutProjectsBothTextsReadNoneAndCorrectionsAreNotShown)
{
    rows.context({ .id = 1, .name = "Docs", .lastActivityAt = 100 });
    rows.projectCorrection(1, 1, std::nullopt, 7, 50);
    const auto inputs = load();
    EXPECT_TRUE(inputs.keys.isEmpty());
    EXPECT_EQ(inputs.projectsText, "none");
    EXPECT_EQ(inputs.correctionsText, "none");
}

TEST_F(ProjectInputsTest, ProjectsAreKeyedInActivityOrderWithTheirContextsAndCorrections)
{
    rows.project(1, "Site a/b", "The web site", 10);
    rows.project(2, "Billing", "", 20);
    rows.context({ .id = 1, .name = "Fix login", .about = "Auth flow", .lastActivityAt = 500, .projectID = 1 });
    rows.context({ .id = 2, .name = "Deploy", .lastActivityAt = 400, .projectID = 1 });
    rows.context({ .id = 3, .name = "Invoices", .lastActivityAt = 300, .projectID = 2 });
    rows.activity({ .id = 1, .contextID = 1, .start = 480, .end = 490, .clues = { "repo/web", "WEB-1" } });
    rows.projectCorrection(1, 2, 2, 1, 60); // moved from Billing to the site
    rows.projectCorrection(2, 3, 1, std::nullopt, 70); // project removed
    rows.projectCorrection(3, 1, std::nullopt, 2, 80); // set on a context without one

    const auto inputs = load();
    EXPECT_EQ(inputs.keys.key(1), "p1");
    EXPECT_EQ(inputs.keys.key(2), "p2");
    EXPECT_EQ(inputs.projectsText,
        "[\n  {\n    \"id\" : \"p1\",\n    \"name\" : \"Site a/b\",\n    \"about\" : \"The web site\",\n"
        "    \"contexts\" : [\n      \"Fix login: Auth flow\",\n      \"Deploy\"\n    ],\n"
        "    \"clues\" : [\n      \"repo/web\",\n      \"WEB-1\"\n    ]\n  },\n"
        "  {\n    \"id\" : \"p2\",\n    \"name\" : \"Billing\",\n    \"about\" : \"\",\n"
        "    \"contexts\" : [\n      \"Invoices\"\n    ],\n    \"clues\" : []\n  }\n]");
    EXPECT_EQ(inputs.correctionsText,
        "Fix login: none → Billing\nInvoices: Site a/b → none\nDeploy: Billing → Site a/b");
}

TEST_F(ProjectInputsTest, ProductivityCorrectionLines)
{
    EXPECT_EQ(productivity(), "none");
    rows.context({ .id = 1, .name = "Video", .productivity = "unproductive", .lastActivityAt = 100 });
    rows.context({ .id = 2, .name = "Docs", .about = "Manual", .productivity = "productive", .lastActivityAt = 100 });
    rows.productivityCorrection(1, 1, "productive", "unproductive", 50);
    rows.productivityCorrection(2, 2, "unproductive", "productive", 60);
    EXPECT_EQ(productivity(), "Docs (Manual): unproductive → productive\nVideo: productive → unproductive");
}

} // namespace
} // namespace quorvel

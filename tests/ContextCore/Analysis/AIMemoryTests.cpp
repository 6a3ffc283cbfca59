#include "ContextCore/Analysis/AIMemory.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"

#include <gtest/gtest.h>

#include "tests/support/RepeatedText.hpp"

namespace quorvel {
namespace {

using Note = AIMemory::Named::Note;
using SiteNote = AIMemory::Named::SiteNote;

std::vector<ProjectRecord> projects(std::initializer_list<std::pair<std::int64_t, std::string>> entries)
{
    std::vector<ProjectRecord> records;
    for (const auto& [id, name] : entries)
        records.push_back({ .id = id, .name = name });
    return records;
}

using test::repeated;

TEST(AIMemory, ProjectNotesFollowProjectNames)
{
    const auto list = projects({ { 3, "Q2 Report" }, { 4, "q2 report" }, { 5, "Website" } });
    AIMemory::Named named;
    named.projects = {
        { "  q2 REPORT ", "first" },
        { "Q2 report", "second note for the same project" },
        { "Unknown", "dropped" },
        { "Website", "   " },
    };
    const auto memory = AIMemory::saved(named, list);
    EXPECT_EQ(memory.projects, (std::vector<AIMemory::ProjectNote> { { 3, "first" } }));
    EXPECT_EQ(memory.named(list).projects, (std::vector<Note> { { "Q2 Report", "first" } }));
    EXPECT_TRUE(memory.named(projects({ { 5, "Website" } })).projects.empty())
        << "a deleted project's note is left out";
}

TEST(AIMemory, NotesAreCutByCharacters)
{
    const auto list = projects({ { 1, "Q2" } });
    AIMemory::Named named;
    named.projects = { { "Q2", repeated("가", 1000) } };
    named.apps = { { "Figma", repeated("👍🏽", 301) } };
    const auto memory = AIMemory::saved(named, list);
    EXPECT_EQ(memory.projects.at(0).note, repeated("가", 700));
    EXPECT_EQ(memory.apps.at(0).note, repeated("👍🏽", 300));
}

TEST(AIMemory, AppsSitesAndGeneralItemsAreDeduplicatedAndLimited)
{
    AIMemory::Named named;
    named.apps = { { " Safari (Beta) ", "first" }, { "SAFARI", "second" }, { "safari 브라우저", "third" },
        { "  ", "no name" }, { "Notes", " " } };
    named.sites = { { " Example.COM ", "docs" }, { "example.com", "again" } };
    named.general = { "  ", "keep", "" };
    auto memory = AIMemory::saved(named, {});
    EXPECT_EQ(memory.apps, (std::vector<Note> { { "Safari (Beta)", "first" } }));
    EXPECT_EQ(memory.sites, (std::vector<SiteNote> { { "example.com", "docs" } }));
    EXPECT_EQ(memory.general, std::vector<std::string> { "keep" });

    named = {};
    for (int index = 0; index < 30; ++index)
        named.apps.push_back({ "App " + std::to_string(index), "note" });
    for (int index = 0; index < 70; ++index)
        named.sites.push_back({ "site" + std::to_string(index) + ".com", "note" });
    named.general.push_back(" ");
    for (int index = 0; index < 12; ++index)
        named.general.push_back("rule " + std::to_string(index));
    memory = AIMemory::saved(named, {});
    EXPECT_EQ(memory.apps.size(), 25u);
    EXPECT_EQ(memory.apps.back().name, "App 24");
    EXPECT_EQ(memory.sites.size(), 60u);
    EXPECT_EQ(memory.sites.back().domain, "site59.com");
    EXPECT_EQ(memory.general.size(), 8u);
    EXPECT_EQ(memory.general.front(), "rule 0");
    EXPECT_EQ(memory.general.back(), "rule 7");
}

TEST(AIMemory, AppKey)
{
    EXPECT_EQ(AIMemory::appKey("  Safari (BETA) "), "safari");
    EXPECT_EQ(AIMemory::appKey("Whale 브라우저"), "whale");
    EXPECT_EQ(AIMemory::appKey("Visual Studio Code"), "visual studio code");
}

TEST(AIMemory, BlockShowsTheNotesOfTheRequest)
{
    const auto list = projects({ { 1, "Q2 report" } });
    AIMemory memory;
    memory.apps = { { "Figma", "design drafts, productive" }, { "Whale", "browsing" } };
    memory.sites = { { "news.example", "news" } };
    EXPECT_EQ(memory.block(list, std::vector<std::string> { "Mail" }, std::vector<std::string> { "other.example" }),
        std::nullopt);

    memory.projects = { { 1, "quarterly sales report for the regional team" }, { 9, "deleted project" } };
    memory.general = { "Reading general news counts as unproductive" };
    EXPECT_EQ(memory.block(list, std::vector<std::string> { "figma", "Whale 브라우저" },
                  std::vector<std::string> { " NEWS.example " }),
        "Memory:\n"
        "[Projects]\n"
        "- Q2 report: quarterly sales report for the regional team\n"
        "[Apps in this context]\n"
        "- Figma: design drafts, productive\n"
        "- Whale: browsing\n"
        "[Sites in this context]\n"
        "- news.example: news\n"
        "[Decision criteria]\n"
        "- Reading general news counts as unproductive");

    memory = {};
    memory.projects = { { 1, "sales" } };
    EXPECT_EQ(memory.block(list, {}, {}), "Memory:\n[Projects]\n- Q2 report: sales");
}

TEST(AIMemory, StoredDocumentKeepsItsKeyOrderAndEscapesSlashes)
{
    AIMemory memory;
    EXPECT_EQ(memory.json(), R"({"projects":[],"apps":[],"sites":[],"general":[]})");
    EXPECT_EQ(
        memory.named({}).json(), "{\n  \"projects\" : [],\n  \"apps\" : [],\n  \"sites\" : [],\n  \"general\" : []\n}");

    memory.projects = { { 3, "see a/b" } };
    memory.apps = { { "Figma", "설계" } };
    memory.sites = { { "example.com", "docs" } };
    memory.general = { "x" };
    EXPECT_EQ(memory.json(),
        R"({"projects":[{"projectID":3,"note":"see a\/b"}],"apps":[{"name":"Figma","note":"설계"}],)"
        R"("sites":[{"domain":"example.com","note":"docs"}],"general":["x"]})");
    EXPECT_EQ(AIMemory::decode(memory.json()), memory);

    const auto named = memory.named(projects({ { 3, "Q2" } }));
    EXPECT_NE(named.json().find("\"see a/b\""), std::string::npos) << named.json();
    EXPECT_EQ(AIMemory::Named::fromJson(parseJson(named.json())), named);
}

TEST(AIMemory, DocumentsMissingAKeyDoNotDecode)
{
    for (const auto* text : {
             R"({"projects":[],"apps":[],"sites":[]})",
             R"({"projects":[{"projectId":3,"note":"x"}],"apps":[],"sites":[],"general":[]})",
             R"({"projects":[],"apps":[{"name":"x"}],"sites":[],"general":[]})",
             R"({"projects":[],"apps":[],"sites":[],"general":[1]})",
             R"([])",
             "",
         })
        EXPECT_EQ(AIMemory::decode(text), std::nullopt) << text;
    EXPECT_EQ(AIMemory::decode(R"({"projects":[],"apps":[],"sites":[],"general":[],"extra":1})"), AIMemory {});
}

} // namespace
} // namespace quorvel
